// The capabilities of the transmitter paired with a receiver channel, as the
// receiver reports them: band code, RF power values, input-level table,
// attenuation range, low-cut filter values and phantom table.
//
// Encoded block (also stored in single-transmitter setting files), with N RF
// power values and M low-cut values, 8 + 2N + M bytes:
//   0 band code | 1 N | 2.. N x u16 big-endian | input-level table |
//   att step | att max | att min | M | M low-cut bytes | phantom table
#pragma once

#include <cstdint>
#include <vector>

#include "devices/model/GNXTypes.h"
#include "foundation/Export.h"

namespace ctyx {

class TESSALY_API CGNZInformation {
 public:
  CGNZInformation() = default;
  CGNZInformation(const CGNZInformation&) = default;
  CGNZInformation(CGNZInformation&&) noexcept = default;
  CGNZInformation& operator=(const CGNZInformation&) = default;
  CGNZInformation& operator=(CGNZInformation&&) noexcept = default;
  ~CGNZInformation() = default;

  BandCode GetBandCode() const { return m_bandCode; }
  void SetBandCode(BandCode code) { m_bandCode = code; }

  void GetRfPower(std::vector<std::uint16_t>& out) const { out = m_rfPower; }
  void AddRfPower(std::uint16_t value) { m_rfPower.push_back(value); }

  std::uint8_t GetInputLevelTable() const { return m_inputLevelTable; }
  void SetInputLevelTable(std::uint8_t value) { m_inputLevelTable = value; }
  std::uint8_t GetAttStep() const { return m_attStep; }
  void SetAttStep(std::uint8_t value) { m_attStep = value; }
  std::uint8_t GetAttMax() const { return m_attMax; }
  void SetAttMax(std::uint8_t value) { m_attMax = value; }
  std::uint8_t GetAttMin() const { return m_attMin; }
  void SetAttMin(std::uint8_t value) { m_attMin = value; }

  void GetLCF(std::vector<std::uint8_t>& out) const { out = m_lcf; }
  void AddLCF(std::uint8_t value) { m_lcf.push_back(value); }

  std::uint8_t GetPhantomTable() const { return m_phantomTable; }
  void SetPhantomTable(std::uint8_t value) { m_phantomTable = value; }

  // Decodes a block and appends its RF power and low-cut values to the lists
  // held. A missing phantom byte (allowed only when M is 0) keeps the phantom
  // table held. On any failure the object is left exactly as it was.
  bool CreateFrom(const std::uint8_t* data, std::uint32_t size);

  // Writes the 8 + 2N + M bytes of the block at the start of buffer; bytes
  // after it are left alone. Fails, writing nothing, when the buffer is too
  // short or a list holds more entries than its count byte can say.
  bool Encode(std::uint8_t* buffer, std::uint32_t size) const;

  bool operator==(const CGNZInformation& other) const = default;

 private:
  std::size_t CalcEncodeBytes() const;

  BandCode m_bandCode = BandCode::Unknown;
  std::vector<std::uint16_t> m_rfPower;
  std::uint8_t m_inputLevelTable = 0;
  std::uint8_t m_attStep = 0;
  std::uint8_t m_attMax = 0;
  std::uint8_t m_attMin = 0;
  std::vector<std::uint8_t> m_lcf;
  std::uint8_t m_phantomTable = 0;
};

}  // namespace ctyx
