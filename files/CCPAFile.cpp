/*
 * Holds a document as a fixed header, a contents object and a list of owned custom setting blocks,
 * and converts it to and from one byte image. Loading reads the header first, because its counts
 * say how many records of each kind follow, then the contents, then the custom blocks. Saving
 * recounts the data into the header and writes the three parts in the same order. Custom blocks
 * are filled in through the index that AddCustom returns.
 */
#include "files/CCPAFile.h"

#include <cstring>
#include <exception>
#include <memory>

#include "files/BinaryReader.h"
#include "files/CustomSettingBlocks.h"
#include "files/DocumentImage.h"
#include "foundation/Logger.h"

using ctyx::BinaryReader;
using ctyx::BinaryWriter;
using ctyx::CustomSettingBlocks;
using ctyx::CustomSettingIO;

namespace {
// Compared over all 16 bytes, so the blanks and the closing NUL are part of the identifier.
constexpr char kFileID[16] = {'c', 'p', 'a', ' ', ' ', ' ', ' ', ' ',
                              ' ', ' ', ' ', ' ', ' ', ' ', ' ', '\0'};
}  // namespace

CCPAFile::CCPAFile() { ResetHeader(); }

// The list holds raw owning pointers. Copying the pointers themselves would leave two documents
// freeing the same blocks, so the list goes through CustomSettingBlocks::Copy.
CCPAFile::CCPAFile(const CCPAFile& other)
    : m_header(other.m_header),
      m_contents(other.m_contents),
      m_customs(CustomSettingBlocks::Copy(other.m_customs)) {}

CCPAFile& CCPAFile::operator=(const CCPAFile& other) {
  if (this != &other) {
    // The custom blocks are duplicated into a temporary first. After the swap it holds this
    // document's old blocks, and its destructor frees them.
    CCPAFile copy(other);
    m_header = copy.m_header;
    m_contents = copy.m_contents;
    m_customs.swap(copy.m_customs);
  }
  return *this;
}

CCPAFile::~CCPAFile() { CustomSettingBlocks::Free(m_customs); }

// Zeroes the whole header, counts and Location included, then puts the file ID back.
void CCPAFile::ResetHeader() {
  std::memset(&m_header, 0, sizeof m_header);
  std::memcpy(m_header.FileID, kFileID, sizeof kFileID);
}

// Resets data and header together, so no count outlives the records it describes. Loading uses it
// before it starts and again after a failure.
void CCPAFile::Cleanup() {
  m_contents.ResetContents();
  CustomSettingBlocks::Free(m_customs);
  ResetHeader();
}

void CCPAFile::SetGcProgressStatus(bool step2, bool step3, bool step4, bool step5, bool step6, bool step7) {
  m_contents.SetGcProgressStatus(step2, step3, step4, step5, step6, step7);
}

void CCPAFile::SetGcScanCondition(std::uint8_t repeatCount, std::uint16_t frequencyInterval,
                                  std::uint8_t detectThresholdLevel, bool sleepEnable) {
  m_contents.SetGcScanCondition(repeatCount, frequencyInterval, detectThresholdLevel, sleepEnable);
}

void CCPAFile::SetGcAvoidCondition(std::uint8_t conditionType, bool checkTV, std::uint16_t guardTV,
                                   bool checkOther, std::uint16_t guardOther, bool checkScan,
                                   std::uint16_t guardScan) {
  m_contents.SetGcAvoidCondition(conditionType, checkTV, guardTV, checkOther, guardOther, checkScan,
                                 guardScan);
}

void CCPAFile::SetGcPlanType(int planType) { m_contents.SetGcPlanType(planType); }

// The result is always true. The header count is not touched here, since Encode takes it from the
// list when saving; the same holds for the other Add calls down to AddUserDefineInformation.
bool CCPAFile::AddTargetBand(std::uint8_t location, std::uint8_t destination, std::uint8_t bandCode) {
  m_contents.AddTargetBand(location, destination, bandCode);
  return true;
}

bool CCPAFile::AddTvChannel(std::uint8_t location, std::uint8_t tvIndex) {
  m_contents.AddTvChannel(location, tvIndex);
  return true;
}

bool CCPAFile::AddOtherWirelessDevice(std::uint32_t frequency) {
  m_contents.AddOtherWirelessDevice(frequency);
  return true;
}

bool CCPAFile::AddScanResult(std::uint32_t frequency, std::uint8_t level) {
  m_contents.AddScanResult(frequency, level);
  return true;
}

bool CCPAFile::AddChannelPlanSummery(std::uint8_t location, std::uint8_t destination, std::uint8_t bandCode,
                                     std::uint8_t planGpIndex, std::uint16_t channelIndex,
                                     std::uint8_t gpIndex) {
  m_contents.AddChannelPlanSummery(location, destination, bandCode, planGpIndex, channelIndex, gpIndex);
  return true;
}

bool CCPAFile::AddUserDefineInformation(std::uint32_t frequency) {
  m_contents.AddUserDefineInformation(frequency);
  return true;
}

// Appends a custom setting and returns its zero-based index, which AddCustomTvBand and AddCustomGP
// take to find it again.
int CCPAFile::AddCustom(bool enabled, ctyx::Location location, ctyx::Destination destination,
                        int customType) {
  auto custom = std::make_unique<CustomSettingIO>(enabled, "", location, destination, customType);
  // The unique_ptr keeps ownership until push_back has succeeded; if growing the list throws, the
  // new block is still freed.
  m_customs.push_back(custom.get());
  custom.release();
  m_header.CustomCount = static_cast<std::uint32_t>(m_customs.size());
  return static_cast<int>(m_customs.size() - 1);
}

bool CCPAFile::AddCustomTvBand(int index, bool enabled, std::uint8_t guardBandLower,
                               std::uint8_t guardBandUpper) {
  // Valid indexes run from 0 to size - 1: with two settings, 2 is refused. The test must come
  // before m_customs[index], which does no range check of its own.
  if (index < 0 || static_cast<std::size_t>(index) >= m_customs.size()) {
    Logger::Log1(Logger::MINOR, "<CCPAFile::AddCustomTvBand> <Invalid custom index[%d]>", index);
    return false;
  }
  return m_customs[index]->AddTvBand(enabled, guardBandLower, guardBandUpper);
}

bool CCPAFile::AddCustomGP(int index, bool enabled, std::uint8_t bandCode,
                           const std::vector<std::uint16_t>& frequencies) {
  if (index < 0 || static_cast<std::size_t>(index) >= m_customs.size()) {
    Logger::Log1(Logger::MINOR, "<CCPAFile::AddCustomGP> <Invalid custom index[%d]>", index);
    return false;
  }
  return m_customs[index]->AddCustomGP(enabled, bandCode, frequencies);
}

// The document is emptied before the file is read, so its earlier records are gone even when the
// file cannot be read. A null path counts as an empty name.
bool CCPAFile::Load(const char* path) {
  const char* name = path ? path : "";
  Cleanup();
  std::vector<std::uint8_t> bytes;
  if (!ctyx::DocumentImage::Read("CCPAFile", name, bytes)) return false;
  return LoadFromMemory(bytes.data(), bytes.size(), name);
}

// Decodes the image in stages that share one reader position, so they must run in the order the
// parts were written. Each stage is entered only when the one before succeeded, and the counts
// passed to the contents are those LoadHeader has just read. The name serves only the log lines.
bool CCPAFile::LoadFromMemory(const std::uint8_t* data, std::size_t size, const char* name) {
  if (!name) name = "";
  Cleanup();
  // A file without user-defined frequencies carries no user-define name; the
  // previous file's must not survive into this one.
  m_contents.SetUserDefineFileName("");
  BinaryReader in(data, size);
  // Becomes true only in the last branch, so a refused header, a failed stage and a caught
  // exception all end in the same cleanup.
  bool ok = false;
  try {
    if (!LoadHeader(in)) {
      Logger::Log0(Logger::MINOR, "<CCPAFile::Load> <Invalid header. File[%s]>", name);
    } else if (!m_contents.Load(in, m_header.TargetBandCount, m_header.TvChannelCount,
                                m_header.OtherWirelessDeviceCount, m_header.ScanResultCount,
                                m_header.ChannelPlanSummeryCount, m_header.UserDefineCount)) {
      Logger::Log0(Logger::ERROR, "<CCPAFile::Load> <Error[LOAD CPA Data] File[%s]>", name);
    } else if (m_header.CustomCount != 0 && !LoadCustom(in)) {
      Logger::Log0(Logger::ERROR, "<CCPAFile::Load> <Error[LOAD CUSTOM] File[%s]>", name);
    } else {
      ok = true;
    }
  } catch (const std::exception& e) {
    // A short read arrives here as a StreamError, and a failed allocation as std::bad_alloc.
    Logger::Log0(Logger::ERROR, "<CCPAFile::Load> <Error[%s] File[%s]>", e.what(), name);
  }
  if (!ok) {
    // The header and some records may already be filled in, so a partial load is wiped before
    // failure is reported.
    Cleanup();
    return false;
  }
  Logger::Log1(Logger::INFO_, "<CCPAFile::Load> <File[%s]>", name);
  return true;
}

// Reads straight into m_header and checks the ID afterwards, so a refused header stays there until
// LoadFromMemory cleans up. An image shorter than the header throws instead of returning false.
bool CCPAFile::LoadHeader(BinaryReader& in) {
  in.ReadRecord(m_header);
  if (std::memcmp(m_header.FileID, kFileID, sizeof kFileID) != 0) {
    Logger::Log1(Logger::WARN_, "<CCPAFile::LoadHeader> <Invalid file ID.>");
    return false;
  }
  return true;
}

bool CCPAFile::LoadCustom(BinaryReader& in) {
  return CustomSettingBlocks::Load(in, m_header.CustomCount, m_customs);
}

void CCPAFile::SaveHeader(BinaryWriter& out) { out.WriteRecord(m_header); }

bool CCPAFile::SaveCustom(BinaryWriter& out) const { return CustomSettingBlocks::Save(out, m_customs); }

// Writes the header, the contents and the custom blocks. The counts must be final before
// SaveHeader, because the loader relies on them to find where each list ends. It is not const,
// since it rewrites m_header.
bool CCPAFile::Encode(BinaryWriter& out, const char* name) {
  // ResetHeader clears this byte, so it is carried across. Apart from the file ID, header fields
  // not assigned below are written as zero.
  const std::uint8_t location = m_header.Location;
  ResetHeader();
  m_header.Location = location;
  m_header.TargetBandCount = static_cast<std::uint32_t>(m_contents.GetTargetBands().size());
  m_header.TvChannelCount = static_cast<std::uint32_t>(m_contents.GetTVChannels().size());
  m_header.OtherWirelessDeviceCount = static_cast<std::uint32_t>(m_contents.GetOtherWirelessDevices().size());
  m_header.ScanResultCount = static_cast<std::uint32_t>(m_contents.GetScanResults().size());
  m_header.ChannelPlanSummeryCount = static_cast<std::uint32_t>(m_contents.GetChannelPlanSummeries().size());
  m_header.CustomCount = static_cast<std::uint32_t>(m_customs.size());
  m_header.One = 1;
  m_header.UserDefineCount = static_cast<std::uint32_t>(m_contents.GetUserDefineInfos().size());

  SaveHeader(out);
  if (!m_contents.Save(out)) {
    Logger::Log0(Logger::ERROR, "<CCPAFile::Save> <Error[SAVE CPA Data] File[%s]>", name);
    return false;
  }
  // Mirrors the loader, which skips the custom stage when CustomCount is 0.
  if (!m_customs.empty() && !SaveCustom(out)) {
    Logger::Log0(Logger::ERROR, "<CCPAFile::Save> <Error[SAVE CUSTOM] File[%s]>", name);
    return false;
  }
  return true;
}

// Uses the same Encode as Save. The name appears only in its error lines, so the empty one here
// does not alter the bytes.
bool CCPAFile::SaveToMemory(std::vector<std::uint8_t>& bytes) {
  return ctyx::DocumentImage::Encode(
      "CCPAFile", [this](BinaryWriter& out) { return Encode(out, ""); }, bytes);
}

bool CCPAFile::Save(const char* path) {
  const char* name = path ? path : "";
  // The callback captures the resolved name, so errors logged inside Encode carry the same file
  // name as the success line below.
  if (!ctyx::DocumentImage::Save("CCPAFile", name, [&](BinaryWriter& out) { return Encode(out, name); })) {
    return false;
  }
  Logger::Log1(Logger::INFO_, "<CCPAFile::Save> <Save cpa file[%s]>", name);
  return true;
}
