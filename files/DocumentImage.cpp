/*
 * Moves whole images between memory and disk for the document classes and turns exceptions into a
 * log line and a false result. Encoders write to a BinaryWriter in memory, so the disk is touched
 * only once the image is complete.
 */
#include "files/DocumentImage.h"

#include <exception>
#include <string>

#include "files/BinaryReader.h"
#include "files/SafeFileWriter.h"
#include "foundation/Logger.h"

namespace ctyx {

bool DocumentImage::Read(const char* className, const char* name, std::vector<std::uint8_t>& bytes) {
  try {
    bytes = BinaryReader::ReadFile(name);
    return true;
  } catch (const std::exception& e) {
    Logger::Log0(Logger::ERROR, "<%s::Load> <Error[%s] File[%s]>", className, e.what(), name);
    return false;
  }
}

bool DocumentImage::Encode(const char* className, const Encoder& encode, std::vector<std::uint8_t>& bytes) {
  try {
    BinaryWriter out;
    if (!encode(out)) return false;
    // Assigned only after the encoder succeeded, so a refusal leaves the caller's bytes as they
    // were.
    bytes = out.Bytes();
    return true;
  } catch (const std::exception& e) {
    Logger::Log0(Logger::ERROR, "<%s::Save> <Error[%s] File[%s]>", className, e.what(), "");
    return false;
  }
}

bool DocumentImage::Save(const char* className, const char* name, const Encoder& encode) {
  std::string error;
  SafeFileWriter::Result result;
  try {
    BinaryWriter out;
    // Not logged here, because the encoder has already logged its refusal; the file hasn't been
    // opened yet.
    if (!encode(out)) return false;
    result = SafeFileWriter::WriteFile(name, out.Bytes(), error);
  } catch (const std::exception& e) {
    Logger::Log0(Logger::ERROR, "<%s::Save> <Error[%s] File[%s]>", className, e.what(), name);
    return false;
  }
  switch (result) {
    case SafeFileWriter::Result::Ok:
      return true;
    case SafeFileWriter::Result::OpenFailed:
      Logger::Log0(Logger::ERROR, "<%s::Save> <Can't open file. File[%s]>", className, name);
      return false;
    case SafeFileWriter::Result::WriteFailed:
      // Leaves the switch for the log line below, which carries the writer's error text.
      break;
  }
  Logger::Log0(Logger::ERROR, "<%s::Save> <Error[%s] File[%s]>", className, error.c_str(), name);
  return false;
}

}  // namespace ctyx
