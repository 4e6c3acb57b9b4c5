// Version 2 of the workspace file ("GNF2"): 596-byte receiver records with an
// 80-byte head and no charger section.  The system only reads it, to convert
// it into a CGNF3File.
#pragma once

#include <string>
#include <vector>

#include "files/CGNFFile.h"
#include "foundation/Export.h"

class TESSALY_API CGNF2File : public CGNFFile {
 public:
  static constexpr char kFileID[16] = {'G', 'N', 'F', '2', ' ', ' ', ' ', ' ',
                                       ' ', ' ', ' ', ' ', ' ', ' ', ' ', '\0'};

  CGNF2File();
  ~CGNF2File() override;

  // The head of a version-2 receiver record: bytes 16 to 59 from the common status.
  static void ConvertCommonParam(ctyx::Model model, const ctyx::CGNXCommonStatus& status,
                                 ctyx::tagDIOPropGNX2Common& head);

  // The channel blocks keep the RF-power word low byte first, as version-2
  // files do, so that a saved version-2 workspace converts back unchanged.
  bool AddGNX(const ctyx::CDeviceGNX& device, bool mounted) override;
  bool AddLoadSettingOfGNX(const char* ip, bool gnx, bool ch1, bool ch2) override;
  std::string GetAddressOfGNX(int i, ctyx::Model& model) const override;
  int GetIndexOfGNX(const char* ip) const override;

  const std::vector<ctyx::tagDIOPropGNX2*>& GetGNX2s() const { return m_gnx2s; }

 protected:
  void OnLoadGNXInfo(ctyx::BinaryReader& in) override;
  void OnSaveGNXInfo(ctyx::BinaryWriter& out) const override;
  bool IsValidFormat() const override;
  bool OnLoadHeader(ctyx::BinaryReader& in) override;
  void Cleanup() override;

 private:
  std::vector<ctyx::tagDIOPropGNX2*> m_gnx2s;
};
