/*
 * Loads workspace files of version 3 directly and converts version 2 files on the way in. LoadEx
 * reads the whole file once, LoadExFromMemory picks the path from the first four bytes, and a
 * version 2 image goes through a temporary CGNF2File into ConvertFrom. The class adds two record
 * lists to the base class, receivers and chargers, whose lengths are stored in the header as N_GNX
 * and N_QH.
 */
#include "files/CGNF3File.h"

#include <cstring>
#include <exception>
#include <fstream>
#include <memory>

#include "devices/model/CDeviceQH.h"
#include "files/CGNF2File.h"
#include "foundation/Logger.h"
#include "foundation/StringHelper.h"

namespace ctyx {

void ConvertGNX2ToGNX3(const tagDIOPropGNX2& src, tagDIOPropGNX3& dst) {
  // The version 3 head may be longer than the old one, so it is cleared first and the part without
  // a version 2 source stays zero.
  std::memset(&dst.Common, 0, sizeof dst.Common);
  static_assert(sizeof src.Common <= sizeof dst.Common);
  std::memcpy(&dst.Common, &src.Common, sizeof src.Common);
  for (int i = 0; i < 2; ++i) {
    // The whole block is copied before the two power bytes are swapped; the other order would undo
    // the swap. A word 0x0102 stored as 02 01 becomes 01 02.
    dst.Ch[i] = src.Ch[i];
    // Version 2 keeps the RF-power word low byte first.
    dst.Ch[i].Tx.RF_POWER[0] = src.Ch[i].Tx.RF_POWER[1];
    dst.Ch[i].Tx.RF_POWER[1] = src.Ch[i].Tx.RF_POWER[0];
  }
}

}  // namespace ctyx

CGNF3File::CGNF3File() { WriteFileIDAndVersion(); }

// The lists must be freed here, while they still exist; the base destructor runs after they are
// gone.
CGNF3File::~CGNF3File() { CGNF3File::Cleanup(); }

void CGNF3File::WriteFileIDAndVersion() {
  std::memcpy(Header().FileID, kFileID, sizeof kFileID);
  std::memcpy(Header().Version, kVersion, sizeof kVersion);
}

void CGNF3File::Cleanup() {
  FreeRecordList(m_gnx3s);
  FreeRecordList(m_qhs);
  CGNFFile::Cleanup();
}

// ---------------------------------------------------------------------------
// Versions

CGNFFile::GNFVersion CGNF3File::VersionOf(const std::uint8_t* data, std::size_t size) {
  // Only the first four characters choose the version. The complete ID is checked later by
  // OnLoadHeader.
  if (data == nullptr || size < 4) return GNFUnknown;
  if (std::memcmp(data, "GNF2", 4) == 0) return GNF2;
  if (std::memcmp(data, "GNF3", 4) == 0) return GNF3;
  return GNFUnknown;
}

CGNFFile::GNFVersion CGNF3File::CheckGNFVersion(const char* path) {
  // A null path becomes an empty name, which fails to open and is reported like a missing file.
  const char* name = path != nullptr ? path : "";
  std::ifstream in(name, std::ios::binary);
  if (!in) {
    Logger::Log1(Logger::WARN_, "<CGNFFile::CheckGNFVersion> <Error[%s] File[%s]>", "cannot open file", name);
    return GNFUnknown;
  }
  std::uint8_t id[4] = {};
  in.read(reinterpret_cast<char*>(id), sizeof id);
  // A file of fewer than four bytes ends up here. A longer file with another ID returns GNFUnknown
  // without a log line.
  if (in.gcount() != static_cast<std::streamsize>(sizeof id)) {
    Logger::Log1(Logger::WARN_, "<CGNFFile::CheckGNFVersion> <Error[%s] File[%s]>", "unexpected end of file",
                 name);
    return GNFUnknown;
  }
  return VersionOf(id, sizeof id);
}

bool CGNF3File::LoadEx(const char* path) {
  const char* name = path != nullptr ? path : "";
  std::vector<std::uint8_t> bytes;
  try {
    // One read serves the version check and the load, so both see the same file.
    bytes = ctyx::BinaryReader::ReadFile(name);
  } catch (const std::exception& e) {
    Logger::Log1(Logger::WARN_, "<CGNFFile::CheckGNFVersion> <Error[%s] File[%s]>", e.what(), name);
    Logger::Log1(Logger::ERROR, "<CGNF3File::LoadEx> <Invalid GNF Format File[%s]>", name);
    // Nothing in this object has been touched yet, so an unreadable file leaves the current
    // contents in place.
    return false;
  }
  return LoadExFromMemory(bytes.data(), bytes.size(), name);
}

bool CGNF3File::LoadExFromMemory(const std::uint8_t* data, std::size_t size, const char* name) {
  if (name == nullptr) name = "";
  // A null pointer counts as an empty image and takes the short-input path below.
  if (data == nullptr) size = 0;
  const GNFVersion version = VersionOf(data, size);
  // Input under four bytes logs this reason and then also the general format error at the end.
  if (size < 4) {
    Logger::Log1(Logger::WARN_, "<CGNFFile::CheckGNFVersion> <Error[%s] File[%s]>", "unexpected end of file",
                 name);
  }
  switch (version) {
    case GNF3:
      return LoadFromMemory(data, size, name);
    case GNF2: {
      CGNF2File source;
      // The old format is loaded into a separate object, so a damaged version 2 file fails before
      // this object's contents are dropped.
      if (!source.LoadFromMemory(data, size, name)) return false;
      Logger::Log1(Logger::INFO_, "<CGNF3File::LoadEx> <Convert GNF2 -> GNF3. File[%s]>", name);
      std::string error;
      if (!ConvertFrom(&source, error)) {
        Logger::Log0(Logger::ERROR, "<CGNF3File::LoadEx> <Error[%s] File[%s]>", error.c_str(), name);
        return false;
      }
      return true;
    }
    case GNFUnknown:
      break;
  }
  Logger::Log1(Logger::ERROR, "<CGNF3File::LoadEx> <Invalid GNF Format File[%s]>", name);
  return false;
}

bool CGNF3File::ConvertFrom(CGNF2File* source, std::string& error) {
  // A second load never mixes two files: start from a new object's state.
  Cleanup();
  WriteFileIDAndVersion();
  try {
    // The header is copied before N_QH is cleared, so a charger count taken over from the source
    // cannot remain.
    CopyHeader(source);
    // Version-2 files have no charger section, whatever their word 48 says.
    Header().N_QH = 0;
    // The source gives up contents here, so treat it as used afterwards, even when the conversion
    // fails.
    MoveContents(source);
    const auto& receivers = source->GetGNX2s();
    m_gnx3s.reserve(receivers.size());
    for (const ctyx::tagDIOPropGNX2* receiver : receivers) {
      // The unique_ptr owns the record until AppendRecord takes it, so an exception during
      // conversion does not leak it.
      auto record = std::make_unique<ctyx::tagDIOPropGNX3>();
      ctyx::ConvertGNX2ToGNX3(*receiver, *record);
      AppendRecord(m_gnx3s, std::move(record));
    }
  } catch (const std::exception& e) {
    error = e.what();
    // Drops the records converted so far, so a failure never leaves half a workspace.
    Cleanup();
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Sections

bool CGNF3File::OnLoadHeader(ctyx::BinaryReader& in) {
  CGNFFile::OnLoadHeader(in);
  if (!HasFileID(kFileID)) {
    Logger::Log1(Logger::WARN_, "<CGNFFile::OnLoadHeader> <Invalid file ID.>");
    return false;
  }
  return true;
}

void CGNF3File::OnLoadGNXInfo(ctyx::BinaryReader& in) { ReadRecordList(in, Header().N_GNX, m_gnx3s); }

void CGNF3File::OnSaveGNXInfo(ctyx::BinaryWriter& out) const { WriteRecordList(out, m_gnx3s); }

void CGNF3File::OnLoadQH(ctyx::BinaryReader& in) {
  // A count of zero means there is no charger section, and nothing is read.
  if (Header().N_QH != 0) ReadRecordList(in, Header().N_QH, m_qhs);
}

void CGNF3File::OnSaveQH(ctyx::BinaryWriter& out) const { WriteRecordList(out, m_qhs); }

bool CGNF3File::IsValidFormat() const {
  // The count must equal the list length, since a reader relies on it to find the end of the
  // receiver records.
  if (GetHeader().N_GNX != m_gnx3s.size()) {
    Logger::Log1(Logger::WARN_, "<CGNF3File::IsValidFormat> <Invalid N_GNX>");
    return false;
  }
  return CGNFFile::IsValidFormat();
}

// ---------------------------------------------------------------------------
// Builders

void CGNF3File::ConvertCommonParamGNX3(ctyx::Model model, const ctyx::CGNXCommonStatus& status,
                                       ctyx::tagDIOPropGNX3& record) {
  FillReceiverHead(model, status, record.Common);
}

bool CGNF3File::AddGNX(const ctyx::CDeviceGNX& device, bool mounted) {
  return AddReceiverRecord(m_gnx3s, device, mounted);
}

bool CGNF3File::AddLoadSettingOfGNX(const char* ip, bool gnx, bool ch1, bool ch2) {
  return LoadSettingOfGNX(m_gnx3s, "CGNF3File", ip, gnx, ch1, ch2);
}

std::string CGNF3File::GetAddressOfGNX(int i, ctyx::Model& model) const {
  return AddressOfGNX(m_gnx3s, i, model);
}

int CGNF3File::GetIndexOfGNX(const char* ip) const { return IndexOfGNX(m_gnx3s, ip); }

bool CGNF3File::AddQH(const ctyx::CDeviceQH& device) {
  const std::string ip = device.GetIPAddress();
  auto record = std::make_unique<ctyx::tagDIOPropQH>();
  // The address is parsed into the unattached record, so an invalid one returns with the list and
  // N_QH unchanged.
  if (!StringHelper::ToIPAddressRawData(ip.c_str(), record->IP_ADDRESS)) {
    Logger::Log0(Logger::ERROR, "<CGNF3File::AddQH> <Invalid IP Address[%s]>", ip.c_str());
    return false;
  }
  const std::uint8_t* q = device.GetCommonStatus().GetRawData().raw;
  record->MODEL_CODE = static_cast<std::uint8_t>(device.GetModel());
  CopyDeviceName(record->QH_NAME, sizeof record->QH_NAME, q, 16);
  // Only 0 and 1 are kept as charge modes; any other byte, such as 2, is stored as 255.
  record->CHARGE_MODE = (q[24] == 0 || q[24] == 1) ? q[24] : 255;
  // The name is taken before the move, because record is null afterwards and the log line still
  // needs it.
  const std::string name = ctyx::FieldToString(record->QH_NAME, sizeof record->QH_NAME);
  AppendRecord(m_qhs, std::move(record));
  // Taken from the list after appending, so the header count follows each added charger.
  Header().N_QH = static_cast<std::uint32_t>(m_qhs.size());
  Logger::Log2(Logger::INFO_, "<CGNF3File::AddQH> <Name[%s] IP[%s]>", name.c_str(), ip.c_str());
  return true;
}
