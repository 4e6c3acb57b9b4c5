// Text and address conversions the bridge does itself between the host's
// strings and the engine's fixed-width record fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace nativeHelper {

class MiscHelper {
 public:
  MiscHelper() = delete;

  // Splits text at every separator into the non-empty tokens, in order
  // (separators in a row, leading or trailing, give no empty token); the list
  // is emptied first.  Returns the number of tokens; 0 for null text.
  static int GetStringToken(const char* pszText, std::vector<std::string>& rArrayToken, char chSeparator);

  // The text of a fixed-width field: at most nLimitBytes bytes, up to the
  // first zero byte.
  static std::string GetValidText(const char* pszText, std::size_t nLimitBytes);
  // The text cut to the field width and zero-padded.
  static void SetFieldText(char* field, std::size_t width, const std::string& text);

  // "a.b.c.d" of four bytes, first byte first.
  static std::string ToIPAddressText(const std::uint8_t* ip);
  // The first four '.'-separated tokens of text, each its leading decimal
  // digits (0 when it has none) truncated to 8 bits, in order; a missing
  // token leaves its byte 0.
  static void ToIPAddressBytes(const std::string& text, std::uint8_t* ip);

  // At most limit bytes of text, without splitting a multi-byte character
  // when the text is UTF-8.
  static std::string CutToBytes(const std::string& text, std::size_t limit);
};

}  // namespace nativeHelper
