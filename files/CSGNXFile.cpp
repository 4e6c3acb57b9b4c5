/*
 * Loads and saves a setting file as one sequence: header, receiver record, custom blocks. The
 * derived class reads and writes the record and decides in OnLoadHeader whether a file ID is its
 * own. The object owns the raw pointers in m_customs, so copying clones the blocks and Cleanup
 * frees them. N_CUSTOM in the header has to equal the length of that list: AddCustom updates it,
 * MoveFrom carries it along with the blocks, and Encode writes nothing when IsValidFormat finds a
 * difference.
 */
#include "files/CSGNXFile.h"

#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "files/CustomSettingBlocks.h"
#include "files/DocumentImage.h"
#include "files/SingleSettingImage.h"
#include "foundation/Logger.h"

namespace ctyx {

namespace {
const char* Text(const char* text) { return text != nullptr ? text : ""; }
}  // namespace

CSGNXFile::CSGNXFile(const char (&fileId)[16]) { SingleSettingImage::InitHeader(m_header, fileId); }

// A memberwise copy would leave two objects deleting the same blocks.
CSGNXFile::CSGNXFile(const CSGNXFile& other)
    : m_header(other.m_header), m_customs(CustomSettingBlocks::Copy(other.m_customs)) {}

CSGNXFile& CSGNXFile::operator=(const CSGNXFile& other) {
  if (this != &other) {
    // Copies first, so that a failed allocation leaves this object as it was.
    std::vector<CustomSettingIO*> copies = CustomSettingBlocks::Copy(other.m_customs);
    Cleanup();
    m_header = other.m_header;
    m_customs.swap(copies);
  }
  return *this;
}

CSGNXFile::~CSGNXFile() { Cleanup(); }

// N_CUSTOM is not reset here, so a caller that goes on using the object has to bring the count
// back in line with the list.
void CSGNXFile::Cleanup() { CustomSettingBlocks::Free(m_customs); }

void CSGNXFile::GetVersionInfo(std::uint8_t& v1, std::uint8_t& v2, std::uint8_t& v3, std::uint8_t& v4) const {
  v1 = m_header.Version[0];
  v2 = m_header.Version[1];
  v3 = m_header.Version[2];
  v4 = m_header.Version[3];
}

void CSGNXFile::SetVersionInfo(std::uint8_t v1, std::uint8_t v2, std::uint8_t v3, std::uint8_t v4) {
  m_header.Version[0] = v1;
  m_header.Version[1] = v2;
  m_header.Version[2] = v3;
  m_header.Version[3] = v4;
}

// ---------------------------------------------------------------------------
// Custom blocks

int CSGNXFile::AddCustom(bool enabled, Location location, Destination destination, int customType) {
  // The unique_ptr owns the block until push_back has succeeded. If growing the vector throws, the
  // block is freed; after release the list is its sole owner.
  auto custom = std::make_unique<CustomSettingIO>(enabled, "", location, destination, customType);
  m_customs.push_back(custom.get());
  custom.release();
  m_header.N_CUSTOM = static_cast<std::uint32_t>(m_customs.size());
  return static_cast<int>(m_customs.size() - 1);
}

bool CSGNXFile::AddCustomTvBand(int index, bool enabled, std::uint8_t guardBandLower,
                                std::uint8_t guardBandUpper) {
  // The negative test comes first because the cast would turn -1 into a huge unsigned number.
  if (index < 0 || static_cast<std::size_t>(index) >= m_customs.size()) {
    Logger::Log0(Logger::ERROR, "<CSGNXFile::SetCustomTvBand> <Invalid index[%d]>", index);
    return false;
  }
  return m_customs[index]->AddTvBand(enabled, guardBandLower, guardBandUpper);
}

bool CSGNXFile::AddCustomGP(int index, bool enabled, std::uint8_t bandCode,
                            const std::vector<std::uint16_t>& frequencies) {
  if (index < 0 || static_cast<std::size_t>(index) >= m_customs.size()) {
    Logger::Log0(Logger::ERROR, "<CSGNXFile::AddCustomGP> <Invalid index[%d]>", index);
    return false;
  }
  return m_customs[index]->AddCustomGP(enabled, bandCode, frequencies);
}

void CSGNXFile::MoveFrom(CSGNXFile& other) {
  // Without this test, Cleanup would delete the very blocks that are to be taken over.
  if (&other == this) return;
  Cleanup();
  // The file ID and version stay this object's own; a caller that wants the other's version has to
  // copy it separately.
  m_header.Count = other.m_header.Count;
  m_header.N_CUSTOM = other.m_header.N_CUSTOM;
  m_customs.swap(other.m_customs);
  // The other now holds an empty list, and a count of 0 keeps it valid for saving.
  other.m_header.N_CUSTOM = 0;
}

// ---------------------------------------------------------------------------
// Load

bool CSGNXFile::LoadHeader(BinaryReader& in) {
  tagSingleSettingHeader read;
  in.ReadRecord(read);
  // Another form's header is not taken, so that a later save cannot write a
  // file under a foreign ID.
  if (!OnLoadHeader(read)) return false;
  m_header = read;
  return true;
}

bool CSGNXFile::LoadSettingCustom(BinaryReader& in) {
  // The count comes from m_header, so LoadHeader must have accepted the header before this runs.
  return CustomSettingBlocks::Load(in, m_header.N_CUSTOM, m_customs);
}

bool CSGNXFile::Load(const char* path) {
  const char* name = Text(path);
  Cleanup();
  std::vector<std::uint8_t> bytes;
  if (!DocumentImage::Read("CSGNXFile", name, bytes)) return false;
  return LoadFromMemory(bytes.data(), bytes.size(), name);
}

bool CSGNXFile::LoadFromMemory(const std::uint8_t* data, std::size_t size, const char* name) {
  name = Text(name);
  Cleanup();
  BinaryReader in(data, size);
  bool ok = false;
  try {
    // The ID is checked before the count, and the count before the record, so a foreign file is
    // refused silently while a wrong count gets a warning.
    if (!LoadHeader(in)) {
      // Another form: the result says it.
    } else if (m_header.Count != 1) {
      Logger::Log1(Logger::WARN_, "<CSGNXFile::Load> <Invalid N_GNX[%d] File[%s]>",
                   static_cast<int>(m_header.Count), name);
    } else {
      LoadSettingGNX(in);
      if (m_header.N_CUSTOM != 0 && !LoadSettingCustom(in)) {
        Logger::Log0(Logger::ERROR, "<CSGNXFile::Load> <Error[LOAD CUSTOM] File[%s]>", name);
      } else {
        ok = true;
      }
    }
  } catch (const std::exception& e) {
    Logger::Log0(Logger::ERROR, "<CSGNXFile::Load> <Error[%s] File[%s]>", e.what(), name);
  }
  // Blocks read before the failure are deleted, but an accepted header stays. If its N_CUSTOM is
  // above 0, it no longer matches the empty list and IsValidFormat refuses a save.
  if (!ok) {
    Cleanup();
    return false;
  }
  Logger::Log1(Logger::INFO_, "<CSGNXFile::Load> <File[%s]>", name);
  return true;
}

// ---------------------------------------------------------------------------
// Save

bool CSGNXFile::IsValidFormat() const {
  if (m_header.Count != 1) {
    Logger::Log1(Logger::WARN_, "<CSGNXFile::IsValidFormat> <Invalid N_GNX[%d]>",
                 static_cast<int>(m_header.Count));
    return false;
  }
  if (m_header.N_CUSTOM != m_customs.size()) {
    Logger::Log1(Logger::WARN_, "<CSGNXFile::IsValidFormat> <Invalid N_CUSTOM>");
    return false;
  }
  return true;
}

// The name serves the log line alone. On false, out may already hold the header and record, so its
// content must not be used.
bool CSGNXFile::Encode(BinaryWriter& out, const char* name) const {
  if (!IsValidFormat()) {
    Logger::Log0(Logger::WARN_, "<CSGNXFile::Save> <Invalid data format.>");
    return false;
  }
  out.WriteRecord(m_header);
  SaveSettingGNX(out);
  // IsValidFormat has shown that N_CUSTOM equals the list's length, so a count of 0 means there is
  // nothing to write.
  if (m_header.N_CUSTOM != 0 && !CustomSettingBlocks::Save(out, m_customs)) {
    Logger::Log0(Logger::ERROR, "<CSGNXFile::Save> <Error[SAVE CUSTOM] File[%s]>", name);
    return false;
  }
  return true;
}

bool CSGNXFile::SaveToMemory(std::vector<std::uint8_t>& bytes) const {
  return DocumentImage::Encode(
      "CSGNXFile", [this](BinaryWriter& out) { return Encode(out, ""); }, bytes);
}

bool CSGNXFile::Save(const char* path) const {
  const char* name = Text(path);
  // A block that fails touches no file either.
  return DocumentImage::Save("CSGNXFile", name, [&](BinaryWriter& out) { return Encode(out, name); });
}

}  // namespace ctyx
