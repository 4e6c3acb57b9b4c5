// Whole document images read from and written to disk, with the log lines
// that every document class writes under its own name ("<CCPAFile::Load>").
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace ctyx {

class BinaryWriter;

class DocumentImage {
 public:
  // Writes the image; false once it has logged its own refusal.
  using Encoder = std::function<bool(BinaryWriter&)>;

  // The whole file; a failure logs "<className::Load> <Error[...] File[name]>".
  static bool Read(const char* className, const char* name, std::vector<std::uint8_t>& bytes);
  // The encoded image; an exception logs as <className::Save> with no file name.
  static bool Encode(const char* className, const Encoder& encode, std::vector<std::uint8_t>& bytes);
  // The whole image first, then through SafeFileWriter, so that a refusal or
  // a failure leaves the file as it was; failures log as <className::Save>.
  static bool Save(const char* className, const char* name, const Encoder& encode);
};

}  // namespace ctyx
