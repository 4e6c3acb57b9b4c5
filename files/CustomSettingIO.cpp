/*
 * Holds one custom setting as a fixed header, a list of TV bands and a list of owned CustomGPIO
 * objects, and reads or writes them in that order. The header carries the counts: L1 for bands, M1
 * for groups and N1 for the frequencies in each group. The Add methods keep these counts in step
 * with the lists, Load uses them to know how much to read, and Save refuses to write when they
 * disagree.
 */
#include "files/CustomSettingIO.h"

#include <cstring>
#include <exception>
#include <memory>

#include "files/BinaryReader.h"
#include "foundation/Logger.h"

namespace ctyx {

namespace {
// The counts are stored in single bytes by the Add methods, and 255 is the largest that fits; 256
// would be stored as 0.
constexpr std::size_t kMaxEntries = 255;
constexpr std::size_t kNameLength = 8;
}  // namespace

CustomSettingIO::CustomSettingIO() {
  // Zeroed counts match the empty lists, and an N1 of 0 tells AddCustomGP that no group size is
  // fixed yet.
  std::memset(&m_header, 0, sizeof m_header);
  m_header.HeaderSize = sizeof m_header;
}

CustomSettingIO::CustomSettingIO(Location location, Destination destination) : CustomSettingIO() {
  m_header.Location = static_cast<std::uint8_t>(location);
  m_header.Destination = static_cast<std::uint8_t>(destination);
}

CustomSettingIO::CustomSettingIO(bool enabled, const char* name, Location location, Destination destination,
                                 int customType)
    : CustomSettingIO(location, destination) {
  EnableCustomSetting(enabled);
  SetCustomName(name);
  m_header.CustomType = static_cast<std::uint8_t>(customType);
}

CustomSettingIO::CustomSettingIO(const CustomSettingIO& other)
    : m_header(other.m_header), m_tvBands(other.m_tvBands) {
  m_customGPs.reserve(other.m_customGPs.size());
  // Each object deletes its own groups, so sharing the pointers would delete them twice.
  for (const CustomGPIO* gp : other.m_customGPs) m_customGPs.push_back(new CustomGPIO(*gp));
}

CustomSettingIO& CustomSettingIO::operator=(const CustomSettingIO& other) {
  if (this != &other) {
    // Copy first, so that a failed allocation leaves this object as it was.
    CustomSettingIO copy(other);
    // Emptying the lists before the swaps leaves the temporary with nothing to delete, while the
    // groups it copied now belong here.
    ClearEntries();
    m_header = copy.m_header;
    m_tvBands.swap(copy.m_tvBands);
    m_customGPs.swap(copy.m_customGPs);
  }
  return *this;
}

CustomSettingIO::~CustomSettingIO() { ClearEntries(); }

// The header is left alone, counts included; operator= replaces it afterwards and Load reads a new
// one.
void CustomSettingIO::ClearEntries() {
  m_tvBands.clear();
  for (CustomGPIO* gp : m_customGPs) delete gp;
  m_customGPs.clear();
}

std::string CustomSettingIO::GetCustomName() const {
  return FieldToString(m_header.Name, sizeof m_header.Name);
}

void CustomSettingIO::SetCustomName(const char* name) {
  std::memset(m_header.Name, 0, sizeof m_header.Name);
  // Copies at most 8 characters. For a name of 8 or more strncpy adds no terminator, and a null
  // name leaves the field all zero.
  if (name) std::strncpy(m_header.Name, name, kNameLength);
}

bool CustomSettingIO::AddTvBand(bool enabled, std::uint8_t guardBandLower, std::uint8_t guardBandUpper) {
  if (m_tvBands.size() >= kMaxEntries) {
    Logger::Log1(Logger::WARN_, "<CustomSettingIO::AddTvBand> <Maximum number reached.>");
    return false;
  }
  m_tvBands.push_back({static_cast<std::uint8_t>(enabled ? 1 : 0), guardBandLower, guardBandUpper});
  m_header.L1 = static_cast<std::uint8_t>(m_tvBands.size());
  return true;
}

bool CustomSettingIO::AddCustomGP(bool enabled, std::uint8_t bandCode,
                                  const std::vector<std::uint16_t>& frequencies) {
  if (frequencies.size() >= kMaxEntries) {
    Logger::Log1(Logger::WARN_, "<CustomSettingIO::AddCustomGP> <Maximum number reached. [Frequency]>");
    return false;
  }
  if (m_customGPs.size() >= kMaxEntries) {
    Logger::Log1(Logger::WARN_, "<CustomSettingIO::AddCustomGP> <Maximum number reached. [Custom GP]>");
    return false;
  }
  // One N1 serves all groups, because Load reads the same number of frequencies for each. If the
  // first group brings 3, N1 becomes 3 and a later group with 2 is refused.
  if (m_header.N1 != 0 && frequencies.size() != m_header.N1) {
    Logger::Log1(Logger::WARN_, "<CustomSettingIO::AddCustomGP> <Invalid number of frequencies.>");
    return false;
  }
  auto gp = std::make_unique<CustomGPIO>(enabled, bandCode, frequencies);
  // The counts change only after the list has taken the group, so an exception here leaves them
  // matching the lists.
  m_customGPs.push_back(gp.get());
  gp.release();
  if (m_header.N1 == 0) m_header.N1 = static_cast<std::uint8_t>(frequencies.size());
  m_header.M1 = static_cast<std::uint8_t>(m_customGPs.size());
  return true;
}

bool CustomSettingIO::Load(BinaryReader& in) {
  ClearEntries();
  try {
    in.ReadRecord(m_header);
    if (m_header.L1 > 0) in.ReadRecords(m_tvBands, m_header.L1);
  } catch (const std::exception& e) {
    Logger::Log0(Logger::ERROR, "<CustomSettingIO::Load> <Error[%s]>", e.what());
    ClearEntries();
    return false;
  }
  try {
    for (int i = 0; i < m_header.M1; ++i) {
      auto gp = std::make_unique<CustomGPIO>();
      // CustomGPIO::Load catches its own read errors and reports them as false. The groups read so
      // far are dropped too, so a failed load leaves no partial lists.
      if (!gp->Load(in, m_header.N1)) {
        Logger::Log0(Logger::ERROR, "<CustomSettingIO::Load> <Error[Custom GP]>");
        ClearEntries();
        return false;
      }
      m_customGPs.push_back(gp.get());
      gp.release();
    }
  } catch (const std::exception& e) {  // allocation of a GP
    Logger::Log0(Logger::ERROR, "<CustomSettingIO::Load> <Error[%s]>", e.what());
    ClearEntries();
    return false;
  }
  Logger::Log2(Logger::INFO_, "<CustomSettingIO::Load> <Load CUSTOM>");
  return true;
}

bool CustomSettingIO::Save(BinaryWriter& out) const {
  // All counts are compared before the first write, so a mismatch puts no bytes into out. A
  // failure later on can leave part of the setting written.
  if (m_header.L1 != m_tvBands.size()) {
    Logger::Log0(Logger::WARN_, "<CustomSettingIO::Save> <Invalid TV BAND Num(L1)>");
    return false;
  }
  if (m_header.M1 != m_customGPs.size()) {
    Logger::Log0(Logger::WARN_, "<CustomSettingIO::Save> <Invalid MAX Custom GP Num(M1)>");
    return false;
  }
  for (const CustomGPIO* gp : m_customGPs) {
    if (gp->GetFrequency().size() != m_header.N1) {
      Logger::Log0(Logger::WARN_, "<CustomSettingIO::Save> <Invalid MAX Custom CH Num(N1)>");
      return false;
    }
  }
  try {
    out.WriteRecord(m_header);
    out.WriteRecords(m_tvBands);
  } catch (const std::exception& e) {
    Logger::Log0(Logger::ERROR, "<CustomSettingIO::Save> <Error[%s]>", e.what());
    return false;
  }
  for (const CustomGPIO* gp : m_customGPs) {
    if (!gp->Save(out)) {
      Logger::Log0(Logger::ERROR, "<CustomSettingIO::Save> <Error[Custom GP]>");
      return false;
    }
  }
  Logger::Log2(Logger::INFO_, "<CustomSettingIO::Save> <Save CUSTOM>");
  return true;
}

std::size_t CustomSettingIO::GetSize() const {
  std::size_t size = sizeof m_header + sizeof(tagCpaCustomTvBand) * m_tvBands.size();
  // Each group takes an enabled byte, a band code byte and two bytes per frequency, as
  // CustomGPIO::Save writes them: 3 frequencies make 8 bytes.
  for (const CustomGPIO* gp : m_customGPs) size += 2 + 2 * gp->GetFrequency().size();
  return size;
}

}  // namespace ctyx
