/*
 * Converts between C strings, fixed-width character fields and IPv4 bytes, keeping no state
 * between calls. Address parsing runs on the tokenizer, so its rule of dropping empty tokens
 * decides which byte a number lands in. The field functions use zero bytes as padding, and a field
 * filled to its width has no terminator, so a read must be given that width.
 */
#include "bridge/MiscHelper.h"

#include <cstring>

namespace nativeHelper {

int MiscHelper::GetStringToken(const char* pszText, std::vector<std::string>& rArrayToken, char chSeparator) {
  rArrayToken.clear();
  if (pszText == nullptr) return 0;
  std::string token;
  for (const char* p = pszText; *p != '\0'; ++p) {
    if (*p == chSeparator) {
      if (!token.empty()) rArrayToken.push_back(token);
      token.clear();
    } else {
      token += *p;
    }
  }
  // The last token has no separator after it; without this line "1.2" would give only "1".
  if (!token.empty()) rArrayToken.push_back(token);
  return static_cast<int>(rArrayToken.size());
}

std::string MiscHelper::GetValidText(const char* pszText, std::size_t nLimitBytes) {
  if (pszText == nullptr) return {};
  const void* nul = std::memchr(pszText, '\0', nLimitBytes);
  // With no zero byte found, the limit itself is the length.
  const std::size_t size =
      nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - pszText) : nLimitBytes;
  return std::string(pszText, size);
}

void MiscHelper::SetFieldText(char* field, std::size_t width, const std::string& text) {
  const std::size_t size = text.size() < width ? text.size() : width;
  std::memcpy(field, text.data(), size);
  std::memset(field + size, 0, width - size);
}

std::string MiscHelper::ToIPAddressText(const std::uint8_t* ip) {
  return std::to_string(ip[0]) + "." + std::to_string(ip[1]) + "." + std::to_string(ip[2]) + "." +
         std::to_string(ip[3]);
}

void MiscHelper::ToIPAddressBytes(const std::string& text, std::uint8_t* ip) {
  std::memset(ip, 0, 4);
  std::vector<std::string> tokens;
  const int count = GetStringToken(text.c_str(), tokens, '.');
  for (int i = 0; i < count && i < 4; ++i) {
    // Wrapping arithmetic keeps the low 8 bits right for any number of digits.
    std::uint32_t value = 0;
    // "300" ends as 44 after the cast, "12abc" stops at the letter with 12, and "-1" stops at once
    // with 0.
    for (const char c : tokens[static_cast<std::size_t>(i)]) {
      if (c < '0' || c > '9') break;
      value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    ip[i] = static_cast<std::uint8_t>(value);
  }
}

namespace {

// Whether text is well-formed UTF-8 (ASCII included).
bool IsUtf8(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    if (lead < 0x80) {
      length = 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
    } else {
      return false;
    }
    // Rejects a sequence cut off by the end of the text and keeps the loop below in bounds.
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

}  // namespace

std::string MiscHelper::CutToBytes(const std::string& text, std::size_t limit) {
  if (text.size() <= limit) return text;
  // text[size] is the first byte dropped; while it is a continuation byte, the cut lies inside a
  // character and moves back. For "ab" plus a three-byte character and limit 4, size goes 4, 3, 2.
  std::size_t size = limit;
  if (IsUtf8(text)) {
    while (size > 0 && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80) --size;
  }
  return text.substr(0, size);
}

}  // namespace nativeHelper
