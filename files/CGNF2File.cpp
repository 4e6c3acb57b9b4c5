/*
 * Holds the receiver records of a "GNF2" workspace in m_gnx2s and passes the work on them to
 * helpers that CGNF3File uses too. OnLoadHeader has to run before OnLoadGNXInfo, which takes its
 * record count from the header. On the way out, IsValidFormat compares that count with the list.
 */
#include "files/CGNF2File.h"

#include <cstring>

#include "foundation/Logger.h"

CGNF2File::CGNF2File() { std::memcpy(Header().FileID, kFileID, sizeof kFileID); }

CGNF2File::~CGNF2File() { CGNF2File::Cleanup(); }

void CGNF2File::Cleanup() {
  // The records are freed here because the base class does not know this list.
  FreeRecordList(m_gnx2s);
  CGNFFile::Cleanup();
}

void CGNF2File::ConvertCommonParam(ctyx::Model model, const ctyx::CGNXCommonStatus& status,
                                   ctyx::tagDIOPropGNX2Common& head) {
  FillReceiverHead(model, status, head);
}

bool CGNF2File::AddGNX(const ctyx::CDeviceGNX& device, bool mounted) {
  return AddReceiverRecord(m_gnx2s, device, mounted);
}

bool CGNF2File::AddLoadSettingOfGNX(const char* ip, bool gnx, bool ch1, bool ch2) {
  return LoadSettingOfGNX(m_gnx2s, "CGNF2File", ip, gnx, ch1, ch2);
}

std::string CGNF2File::GetAddressOfGNX(int i, ctyx::Model& model) const {
  return AddressOfGNX(m_gnx2s, i, model);
}

int CGNF2File::GetIndexOfGNX(const char* ip) const { return IndexOfGNX(m_gnx2s, ip); }

void CGNF2File::OnLoadGNXInfo(ctyx::BinaryReader& in) { ReadRecordList(in, Header().N_GNX, m_gnx2s); }

void CGNF2File::OnSaveGNXInfo(ctyx::BinaryWriter& out) const { WriteRecordList(out, m_gnx2s); }

bool CGNF2File::IsValidFormat() const {
  if (GetHeader().N_GNX != m_gnx2s.size()) {
    Logger::Log1(Logger::WARN_, "<CGNF2File::IsValidFormat> <Invalid N_GNX>");
    return false;
  }
  return CGNFFile::IsValidFormat();
}

bool CGNF2File::OnLoadHeader(ctyx::BinaryReader& in) {
  CGNFFile::OnLoadHeader(in);
  // The base result is not used; the file ID alone decides.
  if (!HasFileID(kFileID)) {
    Logger::Log1(Logger::WARN_, "<CGNFFile::OnLoadHeader> <Invalid file ID.>");
    return false;
  }
  return true;
}
