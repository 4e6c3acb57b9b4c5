// The workspace file: a 64-byte header and up to nine sections of records
// (receivers, remote units, pages, omitted addresses, labels, custom channel
// settings, the COMMON block, hubs and, in version 3, chargers).  CGNFFile
// owns the header image and the lists that both versions share and runs the
// load and save sequences; CGNF2File and CGNF3File add the receiver records
// of their version (and CGNF3File the chargers).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "devices/model/GNXTypes.h"
#include "devices/model/TyxTypes.h"
#include "files/BinaryReader.h"
#include "files/CustomSettingIO.h"
#include "files/DocumentTypes.h"
#include "files/GNF2FileCommon.h"
#include "files/GNFRecords.h"
#include "foundation/Export.h"

namespace ctyx {
class CDeviceGNX;
class CGNXCommonStatus;
class CDeviceZQ;
class CDeviceZSN;
class CGNXChannelStatus;
class CGNXMetaData;
class CGNXRmStatus;
class CGNXRxStatus;
}  // namespace ctyx

class TESSALY_API CGNFFile {
 public:
  enum GNFVersion { GNFUnknown = 0, GNF2 = 1, GNF3 = 2 };

  // Receivers, remote units and hubs each; the limit belongs to the builders
  // only, a loaded file may hold more.
  static constexpr std::size_t kMaxDeviceRecords = 256;

  CGNFFile(const CGNFFile&) = delete;
  CGNFFile& operator=(const CGNFFile&) = delete;
  virtual ~CGNFFile();

  // Receiver records, in the version's own layout.
  virtual bool AddGNX(const ctyx::CDeviceGNX& device, bool mounted) = 0;
  virtual bool AddLoadSettingOfGNX(const char* ip, bool gnx, bool ch1, bool ch2) = 0;
  // Model and "%d.%d.%d.%d" of receiver record i; model 0 and "" outside the list.
  virtual std::string GetAddressOfGNX(int i, ctyx::Model& model) const = 0;
  // Position of the first receiver record with that address; -1 for none.
  virtual int GetIndexOfGNX(const char* ip) const = 0;

 protected:
  virtual void OnLoadGNXInfo(ctyx::BinaryReader& in) = 0;
  virtual void OnSaveGNXInfo(ctyx::BinaryWriter& out) const = 0;
  // Every header count equals its list's length and N_COMMON is 4.
  virtual bool IsValidFormat() const;
  virtual bool OnLoadHeader(ctyx::BinaryReader& in);
  virtual void OnLoadZSNInfo(ctyx::BinaryReader& in);
  virtual void OnLoadPage(ctyx::BinaryReader& in);
  virtual void OnLoadOmitIPAddress(ctyx::BinaryReader& in);
  virtual void OnLoadLabel(ctyx::BinaryReader& in);
  virtual bool OnLoadCustom(ctyx::BinaryReader& in);
  virtual void OnLoadZQInfo(ctyx::BinaryReader& in);
  virtual void OnLoadOtherInfo(ctyx::BinaryReader& in);
  virtual void OnSaveHeader(ctyx::BinaryWriter& out) const;
  virtual void OnSaveZSNInfo(ctyx::BinaryWriter& out) const;
  virtual void OnSavePage(ctyx::BinaryWriter& out) const;
  virtual void OnSaveOmitIPAddress(ctyx::BinaryWriter& out) const;
  virtual void OnSaveLabel(ctyx::BinaryWriter& out) const;
  virtual bool OnSaveCustom(ctyx::BinaryWriter& out) const;
  virtual void OnSaveZQInfo(ctyx::BinaryWriter& out) const;
  virtual void OnSaveOtherInfo(ctyx::BinaryWriter& out) const;
  // Frees every record, empties the COMMON block's lists and zeroes the header.
  virtual void Cleanup();

 public:
  // Replaces the object's content with the file's; a failure leaves it empty.
  bool Load(const char* path);
  // Load over a file image already in memory; name is the file name for log lines.
  bool LoadFromMemory(const std::uint8_t* data, std::size_t size, const char* name);
  // The whole image is built and checked before the target is touched; the
  // previous file is replaced only once the new one is complete.
  bool Save(const char* path) const;
  // The bytes Save would write.
  bool SaveToMemory(std::vector<std::uint8_t>& bytes) const;

  // Header bytes 60 to 63.
  void GetVersionInfo(std::uint8_t& v1, std::uint8_t& v2, std::uint8_t& v3, std::uint8_t& v4) const;
  void SetVersionInfo(std::uint8_t v1, std::uint8_t v2, std::uint8_t v3, std::uint8_t v4);
  const ctyx::tagGNFHeader& GetHeader() const { return m_header; }

  const std::vector<ctyx::tagGNF2ZSN*>& GetZSNs() const { return m_zsns; }
  const std::vector<ctyx::tagGNF2PAGE*>& GetPAGEs() const { return m_pages; }
  const std::vector<ctyx::tagGNF2OMIT*>& GetOMITIPs() const { return m_omits; }
  const std::vector<ctyx::tagGNF2LABEL*>& GetLABELs() const { return m_labels; }
  const std::vector<ctyx::CustomSettingIO*>& GetCUSTOMs() const { return m_customs; }
  const std::vector<ctyx::tagDIOPropZQ*>& GetZQs() const { return m_zqs; }
  const ctyx::GNF2FileCommon& GetCommon() const { return m_common; }

  // Device builders (the receivers' are the version's AddGNX).
  bool AddZSN(const ctyx::CDeviceZSN& device);
  // The hub's mounted receivers of its first three slots become receiver
  // records first (SUB_FLAG 1); the hub record names their positions.
  bool AddZQ(const ctyx::CDeviceZQ& device);

  // User data.
  // The new page's index.
  int AddPage(const char* name);
  bool AddPageLine(int page, int line, const std::uint8_t ip[4], ctyx::Channel channel);
  bool AddPageLine(int page, int line, const char* ip, ctyx::Channel channel);
  bool AddOmitIpAddress(const std::uint8_t ip[4]);
  bool AddOmitIpAddress(const char* ip);
  bool AddLabel(const std::uint8_t ip[4], ctyx::Channel channel, const char* text);
  bool AddLabel(const char* ip, ctyx::Channel channel, const char* text);
  // The new block's index.
  int AddCustom(bool enabled, const char* name, ctyx::Location location, ctyx::Destination destination,
                int customType);
  bool AddCustomTvBand(int index, bool enabled, std::uint8_t guardBandLower, std::uint8_t guardBandUpper);
  bool AddCustomGP(int index, bool enabled, std::uint8_t bandCode,
                   const std::vector<std::uint16_t>& frequencies);

  // COMMON block.
  void SetLoadSettingMode(int mode);
  void SetGPCH_DisplaySetting(int setting);
  void SetCpaLocation(ctyx::Location location);
  void SetCpaGcProgressStatus(bool step2, bool step3, bool step4, bool step5, bool step6, bool step7);
  void SetCpaGcScanCondition(std::uint8_t repeatCount, std::uint16_t frequencyInterval,
                             std::uint8_t detectThresholdLevel, bool sleepEnable);
  void SetCpaGcAvoidCondition(std::uint8_t conditionType, bool checkTV, std::uint16_t guardTV,
                              bool checkOther, std::uint16_t guardOther, bool checkScan,
                              std::uint16_t guardScan);
  void SetCpaGcPlanType(int planType);
  bool AddCpaTargetBand(std::uint8_t location, std::uint8_t destination, std::uint8_t bandCode);
  bool AddCpaTvChannel(std::uint8_t location, std::uint8_t tvIndex);
  bool AddCpaOtherWirelessDevice(std::uint32_t frequency);
  bool AddCpaScanResult(std::uint32_t frequency, std::uint8_t level);
  bool AddCpaChannelPlanSummery(std::uint8_t location, std::uint8_t destination, std::uint8_t bandCode,
                                std::uint8_t planGpIndex, std::uint16_t channelIndex, std::uint8_t gpIndex);
  bool AddCpaUserDefineInformation(std::uint32_t frequency);
  void SetCpaFileName(const char* name);
  void SetCpaUserDefineFileName(const char* name);
  void SetSpaLocation(ctyx::Location location);
  void SetSpaScanConditionParam(std::uint8_t mode, std::uint8_t repeat, std::uint16_t interval, bool sleep,
                                std::uint8_t peakHold);
  void SetSpaOtherParam(std::uint8_t topLayer, std::uint8_t data1, std::uint8_t data2);
  int AddSpaScan(int index, const char* name);
  bool AddSpaScanData(int position, std::uint32_t frequency, std::uint8_t level);
  int AddSpaFile(int index, const char* name);
  bool AddSpaFileData(int position, std::uint32_t frequency, std::uint8_t level);
  bool AddSpaBandAndReceiver(std::uint8_t band, const std::uint8_t ip[4]);
  bool AddSpaBandAndReceiver(std::uint8_t band, const char* ip);

  // Record converters from device status, by the model rules of the layouts.
  static void ConvertChannelParam(ctyx::Model model, const ctyx::CGNXChannelStatus& status,
                                  ctyx::tagDIOPropGNXCh& block);
  static void ConvertParam(ctyx::Model model, const ctyx::CGNXRxStatus& rx,
                           ctyx::tagDIOPropGNXChRxSetting& out);
  static void ConvertParam(const ctyx::CGNXMetaData& meta, ctyx::tagDIOPropGNXChTxSetting& out);
  static void ConvertParam(const ctyx::CGNXRmStatus& rm, ctyx::tagDIOPropGNXChRmSetting& out);
  // The label's channel byte: CH_2 gives 1, everything else 0.
  static std::uint8_t ByteValueFromChannel(ctyx::Channel channel);

 protected:
  // Empty lists, the default COMMON block, N_COMMON 4 and version 05 00 03 1F;
  // the version classes then write their file ID.
  CGNFFile();

  // The nine counts at header offsets 16 to 51.
  void CopyHeader(const CGNFFile* other);
  // Takes over the other's remote-unit, page, omitted-address, label, CUSTOM
  // and hub records and its COMMON block; the other's lists end empty.
  void MoveContents(CGNFFile* other);

  ctyx::tagGNFHeader& Header() { return m_header; }
  // A name taken from a device: the text up to its first NUL, without
  // trailing spaces, cut to the field width and NUL-padded.
  static void CopyDeviceName(char* field, std::size_t width, const std::uint8_t* source,
                             std::size_t sourceWidth);
  // Header ID check of the version classes, after the header was read.
  bool HasFileID(const char (&id)[16]) const;

  // Reads count records of T into list, checking first that the rest of the
  // image can hold them, so that a corrupt count sizes nothing.
  template <class T>
  static void ReadRecordList(ctyx::BinaryReader& in, std::uint32_t count, std::vector<T*>& list);
  template <class T>
  static void WriteRecordList(ctyx::BinaryWriter& out, const std::vector<T*>& list);
  template <class T>
  static void FreeRecordList(std::vector<T*>& list) {
    for (T* record : list) delete record;
    list.clear();
  }
  // Appends an owned record; the list keeps it only when the append succeeded.
  template <class T>
  static void AppendRecord(std::vector<T*>& list, std::unique_ptr<T> record) {
    list.push_back(record.get());
    record.release();
  }

  // Bodies shared by the receiver lists of both versions (records whose head
  // starts with index, model and address).
  template <class Rec>
  static std::string AddressOfGNX(const std::vector<Rec*>& list, int i, ctyx::Model& model);
  template <class Rec>
  static int IndexOfGNX(const std::vector<Rec*>& list, const char* ip);
  // className names the version in the log line.
  template <class Rec>
  bool LoadSettingOfGNX(const std::vector<Rec*>& list, const char* className, const char* ip, bool gnx,
                        bool ch1, bool ch2);
  // The receiver builder of both versions: one record from the device,
  // appended to list, N_GNX set to the new count.
  template <class Rec>
  bool AddReceiverRecord(std::vector<Rec*>& list, const ctyx::CDeviceGNX& device, bool mounted);
  // Head bytes 16 to 59 (and 60 to 99 in version 3) from the common status.
  template <class Head>
  static void FillReceiverHead(ctyx::Model model, const ctyx::CGNXCommonStatus& status, Head& head);

 private:
  bool Encode(ctyx::BinaryWriter& out, const char* name) const;
  void ResetHeader();

  ctyx::tagGNFHeader m_header;
  std::vector<ctyx::tagGNF2ZSN*> m_zsns;
  std::vector<ctyx::tagGNF2PAGE*> m_pages;
  std::vector<ctyx::tagGNF2OMIT*> m_omits;
  std::vector<ctyx::tagGNF2LABEL*> m_labels;
  std::vector<ctyx::CustomSettingIO*> m_customs;
  ctyx::GNF2FileCommon m_common;
  std::vector<ctyx::tagDIOPropZQ*> m_zqs;
};

template <class T>
void CGNFFile::ReadRecordList(ctyx::BinaryReader& in, std::uint32_t count, std::vector<T*>& list) {
  in.RequireRecords(count, sizeof(T));
  list.reserve(list.size() + count);
  for (std::uint32_t i = 0; i < count; ++i) {
    auto record = std::make_unique<T>();
    in.ReadRecord(*record);
    AppendRecord(list, std::move(record));
  }
}

template <class T>
void CGNFFile::WriteRecordList(ctyx::BinaryWriter& out, const std::vector<T*>& list) {
  for (const T* record : list) out.WriteRecord(*record);
}
