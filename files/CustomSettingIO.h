// A custom channel setting: a user-defined frequency table for one region and
// destination, kept as one self-contained block (a 256-byte header, the TV
// bands, then the custom GPs) in channel-plan, workspace and single-receiver
// setting files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "devices/model/GNXTypes.h"
#include "devices/model/TyxTypes.h"
#include "files/CustomGPIO.h"
#include "foundation/Export.h"

namespace ctyx {

#pragma pack(push, 1)

struct tagCpaCustomInfoHeader {
  std::uint16_t HeaderSize;  // always 256
  std::uint8_t Enabled;
  std::uint8_t reserved1[13];
  char Name[9];  // up to 8 characters, NUL-terminated
  std::uint8_t reserved2[7];
  std::uint8_t Location;
  std::uint8_t Destination;
  std::uint8_t CustomType;
  std::uint8_t L1;  // TV-band entries
  std::uint8_t M1;  // custom GPs
  std::uint8_t N1;  // frequencies in every GP
  std::uint8_t reserved3[218];
};

struct tagCpaCustomTvBand {
  std::uint8_t Enabled;
  std::uint8_t GuardBandLower;
  std::uint8_t GuardBandUpper;
};

#pragma pack(pop)

static_assert(sizeof(tagCpaCustomInfoHeader) == 256);
static_assert(offsetof(tagCpaCustomInfoHeader, Name) == 16);
static_assert(offsetof(tagCpaCustomInfoHeader, Location) == 32);
static_assert(offsetof(tagCpaCustomInfoHeader, N1) == 37);
static_assert(sizeof(tagCpaCustomTvBand) == 3);

class TESSALY_API CustomSettingIO {
 public:
  CustomSettingIO();
  CustomSettingIO(Location location, Destination destination);
  CustomSettingIO(bool enabled, const char* name, Location location, Destination destination, int customType);
  CustomSettingIO(const CustomSettingIO& other);
  CustomSettingIO& operator=(const CustomSettingIO& other);
  ~CustomSettingIO();

  bool HasCustomSetting() const { return m_header.Enabled == 1; }
  void EnableCustomSetting(bool enabled) { m_header.Enabled = enabled ? 1 : 0; }
  std::string GetCustomName() const;
  void SetCustomName(const char* name);
  Location GetLocation() const { return static_cast<Location>(m_header.Location); }
  Destination GetDestination() const { return static_cast<Destination>(m_header.Destination); }
  std::uint8_t GetCustomType() const { return m_header.CustomType; }
  void SetCustomType(std::uint8_t type) { m_header.CustomType = type; }

  const tagCpaCustomInfoHeader& GetCustomInfoHeader() const { return m_header; }
  const std::vector<tagCpaCustomTvBand>& GetTvBands() const { return m_tvBands; }
  const std::vector<CustomGPIO*>& GetCustomGPs() const { return m_customGPs; }

  bool AddTvBand(bool enabled, std::uint8_t guardBandLower, std::uint8_t guardBandUpper);
  bool AddCustomGP(bool enabled, std::uint8_t bandCode, const std::vector<std::uint16_t>& frequencies);

  // One block; the header's counts decide how much is read.
  bool Load(BinaryReader& in);
  // Refuses, writing nothing, a block whose header counts disagree with its contents.
  bool Save(BinaryWriter& out) const;

  // Bytes that Save writes.
  std::size_t GetSize() const;

 private:
  void ClearEntries();

  tagCpaCustomInfoHeader m_header;
  std::vector<tagCpaCustomTvBand> m_tvBands;
  std::vector<CustomGPIO*> m_customGPs;
};

}  // namespace ctyx
