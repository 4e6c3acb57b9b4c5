// Version 3 of the workspace file ("GNF3"), the one the system writes:
// 676-byte receiver records with a 160-byte head, and a charger section.
// LoadEx reads both versions, converting a version-2 file in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "files/CGNFFile.h"
#include "foundation/Export.h"

class CGNF2File;

namespace ctyx {
class CDeviceQH;

// A version-2 receiver record in the version-3 layout: the head's first 80
// bytes, both channel blocks, and the RF-power words turned into the device's
// byte order.  Also used by the single-receiver setting file.
TESSALY_API void ConvertGNX2ToGNX3(const tagDIOPropGNX2& src, tagDIOPropGNX3& dst);
}  // namespace ctyx

class TESSALY_API CGNF3File : public CGNFFile {
 public:
  static constexpr char kFileID[16] = {'G', 'N', 'F', '3', ' ', ' ', ' ', ' ',
                                       ' ', ' ', ' ', ' ', ' ', ' ', ' ', '\0'};
  static constexpr std::uint8_t kVersion[4] = {0x05, 0x00, 0x05, 0x01};

  CGNF3File();
  ~CGNF3File() override;

  // A file's version from its first four bytes; GNFUnknown (with a log line)
  // for a missing file or one shorter than four bytes.
  static GNFVersion CheckGNFVersion(const char* path);
  // Reads a version-3 file, or converts a version-2 file into this object.
  bool LoadEx(const char* path);
  // LoadEx over a file image already in memory; name is the file name for log lines.
  bool LoadExFromMemory(const std::uint8_t* data, std::size_t size, const char* name);

  // The head of a version-3 receiver record: bytes 16 to 99 from the common status.
  static void ConvertCommonParamGNX3(ctyx::Model model, const ctyx::CGNXCommonStatus& status,
                                     ctyx::tagDIOPropGNX3& record);

  bool AddGNX(const ctyx::CDeviceGNX& device, bool mounted) override;
  bool AddLoadSettingOfGNX(const char* ip, bool gnx, bool ch1, bool ch2) override;
  std::string GetAddressOfGNX(int i, ctyx::Model& model) const override;
  int GetIndexOfGNX(const char* ip) const override;
  // No upper limit, unlike the other device builders.
  bool AddQH(const ctyx::CDeviceQH& device);

  const std::vector<ctyx::tagDIOPropGNX3*>& GetGNX3s() const { return m_gnx3s; }
  const std::vector<ctyx::tagDIOPropQH*>& GetQHs() const { return m_qhs; }

 protected:
  void OnLoadGNXInfo(ctyx::BinaryReader& in) override;
  void OnSaveGNXInfo(ctyx::BinaryWriter& out) const override;
  bool IsValidFormat() const override;
  bool OnLoadHeader(ctyx::BinaryReader& in) override;
  void OnLoadOtherInfo(ctyx::BinaryReader& in) override { OnLoadQH(in); }
  void OnSaveOtherInfo(ctyx::BinaryWriter& out) const override { OnSaveQH(out); }
  void Cleanup() override;

 private:
  static GNFVersion VersionOf(const std::uint8_t* data, std::size_t size);
  void OnLoadQH(ctyx::BinaryReader& in);
  void OnSaveQH(ctyx::BinaryWriter& out) const;
  // Into a new (or emptied) object: the other's counts, its shared records,
  // and its receivers converted in list order.
  // Fails only when memory runs out, leaving this object empty.
  bool ConvertFrom(CGNF2File* source, std::string& error);
  void WriteFileIDAndVersion();

  std::vector<ctyx::tagDIOPropGNX3*> m_gnx3s;
  std::vector<ctyx::tagDIOPropQH*> m_qhs;
};
