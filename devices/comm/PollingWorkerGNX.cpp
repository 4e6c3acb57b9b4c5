/*
 * Polls one receiver on a worker thread and answers single queries from client threads. A poll
 * reads through the shared reply buffer, compares what it got with the device copy in gnx_, marks
 * differences in the modified mask and feeds one RF calculator per channel, whose results come
 * back here and go on to the callback. The first poll must get both basic info and status; later
 * ones read status and refresh basic info at intervals. Queries build a request of their own, so
 * their replies stay apart from the polling buffer. Start brings up the calculators before the
 * thread, and Stop ends them after it.
 */
#include "devices/comm/PollingWorkerGNX.h"

#include <algorithm>
#include <cstdarg>

#include "devices/comm/CPollingConfig.h"
#include "devices/comm/CommandHelper.h"
#include "devices/model/CDeviceGNX.h"
#include "devices/model/CGNXChannelStatus.h"
#include "devices/model/CGNXCommonStatus.h"
#include "devices/model/ModifiedInfoMask.h"
#include "foundation/Logger.h"
#include "foundation/StringHelper.h"

namespace ctyx {

namespace {

constexpr std::uint8_t kUnit = CommandHelper::kUnitReceiver;
constexpr std::uint32_t kSystemVersionLength = 4;

// Offsets of the parts of the status reply forms.
struct StatusLayout {
  std::uint32_t common, commonSize;
  std::uint32_t rx1, rm1, meta1, rx2, rm2, meta2, rxSize;
};
// The blocks follow each other without gaps: 134 common bytes, then Rx at 134, and 134 + 63 = 197
// for Rm. The legacy form differs only in its shorter common and Rx blocks, for example 52 + 44 =
// 96 for its first Rm block.
constexpr StatusLayout kCurrentLayout{0, 134, 134, 197, 223, 267, 330, 356, 63};
constexpr StatusLayout kLegacyLayout{0, 52, 52, 96, 122, 166, 210, 236, 44};

struct DestinationLabel {
  std::uint8_t code;
  const char* label;
};
// Used for the log text only. A code that is not listed here still reaches the device as its
// destination, with a warning in the log.
constexpr DestinationLabel kDestinationLabels[] = {
    {3, "J JB"},           {6, "J JAB"},        {23, "U TV30-41"},     {24, "U TV42-51"},
    {29, "U TV14-25"},     {30, "U W"},         {36, "CE TV62-69"},    {40, "CE TV42-50"},
    {44, "CE TV33-40"},    {48, "CE TV51-59"},  {52, "CE TV21-29"},    {53, "CE W"},
    {58, "CE W(TV21-51)"}, {101, "J WL"},       {105, "J WM"},         {110, "J WH"},
    {114, "J 12G"},        {115, "J WL/WM/WH"}, {116, "J WH/B/1.2G"},  {118, "J WL/WM/WH(2)"},
    {132, "CN CN2935"},    {133, "CN CN2935W"}, {145, "U W(TV14-38)"},
};

struct ModelLabel {
  std::uint8_t code;
  const char* line;
};
// Unlike the destination table, this one decides the result: a code without an entry is reported
// as Model::Unknown. A listed code is cast straight to Model, so the enum values must equal the
// device's codes. A new model with samples per channel also has to be added to
// HasChannelDelaySamples.
constexpr ModelLabel kModelLabels[] = {
    {1, "<PollingWorkerGNX::GetModelCode> <MODEL: GNX-K10>"},
    {3, "<PollingWorkerGNX::GetModelCode> <MODEL: GNX-K20>"},
    {4, "<PollingWorkerGNX::GetModelCode> <MODEL: GNX-K20V>"},
    {6, "<PollingWorkerGNX::GetModelCode> <MODEL: GNX-J10V>"},
    {7, "<PollingWorkerGNX::GetModelCode> <MODEL: GNX-K30>"},
};

// Models whose delay samples are per receive channel.
bool HasChannelDelaySamples(Model model) {
  return model == Model::GNX_K20V || model == Model::GNX_J10V || model == Model::GNX_K30;
}

// Codes 1 to 4 map directly to the enum. Anything else, 0 included, becomes Unknown, so a stray
// byte does not turn into an enum value without a name.
SamplingFrequency ToSamplingFrequency(std::uint8_t code) {
  return code >= 1 && code <= 4 ? static_cast<SamplingFrequency>(code) : SamplingFrequency::Unknown;
}

// Reads the high byte first: 0x01 0x2C gives 0x012C, which is 300. The caller must make sure that
// two bytes are there.
std::uint16_t BigEndian16(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
}

}  // namespace

// The cast yields null when the device is not a CDeviceGNX. Start refuses to run in that case,
// which is why the polling methods use gnx_ without testing it.
PollingWorkerGNX::PollingWorkerGNX(const CTyxDevice* device)
    : PollingWorker(device), gnx_(dynamic_cast<CDeviceGNX*>(GetDevice())) {}

// The qualified name makes plain that this class's own Stop runs, as virtual dispatch in a
// destructor would not go further down anyway. It has to happen here, while the calculators that a
// poll feeds still exist.
PollingWorkerGNX::~PollingWorkerGNX() { PollingWorkerGNX::Stop(); }

bool PollingWorkerGNX::Start(PollerCallback* callback) {
  // A second Start on a running worker succeeds without effect; the callback passed with it is
  // ignored.
  if (IsRunning()) return true;
  if (gnx_ == nullptr) return false;
  // Before the thread: its first poll may already feed them, and nothing
  // but this call starts them, so a running calculator is never reset.
  rfCalculator1_.Start(gnx_, CH_1, this);
  rfCalculator2_.Start(gnx_, CH_2, this);
  if (PollingWorker::Start(callback)) return true;
  // The thread did not start, so the calculators started above are stopped again and a later Start
  // begins from the same state.
  rfCalculator1_.Stop();
  rfCalculator2_.Stop();
  return false;
}

// The switch is stored before the outcome is known, so it keeps its new value even when the start
// that follows fails.
bool PollingWorkerGNX::Start(PollerCallback* callback, bool alwaysPolling) {
  // Before the thread starts; on a running worker this is the plain switch.
  SetAlwaysPolling(alwaysPolling);
  return Start(callback);
}

bool PollingWorkerGNX::Stop() {
  // The worker goes first because its polls are what feeds the calculators. The result is true
  // even if nothing was running.
  PollingWorker::Stop();
  rfCalculator1_.Stop();
  rfCalculator2_.Stop();
  return true;
}

bool PollingWorkerGNX::GetPollingSetting(CDevicePollingSetting& setting) {
  CPollingConfig::GetInstance().Get(DT_GNX, setting);
  return true;
}

void PollingWorkerGNX::OnChangeCodecMode(Channel channel, CodecMode oldMode, CodecMode newMode) {
  Logger::Log1(Logger::INFO_, "<PollingWorkerGNX::OnChangeCodecMode> <Ch[%d] CodecMode[%d -> %d]>",
               static_cast<int>(channel), static_cast<int>(oldMode), static_cast<int>(newMode));
  // Only a note for later: the samples are read again by the next poll whose counter is not 0.
  // Reading them right here would overwrite the shared reply buffer in the middle of whatever poll
  // is using it.
  delaySamplesStale_.store(true);
}

void PollingWorkerGNX::OnStRFValueCalculated(CDeviceGNX* device, Channel channel, const std::int64_t* time,
                                             int timeMode, const tagLogSRDataV5* record) {
  // The pointer is fetched once and tested, so the test and the call use the same value. Without a
  // callback the calculated record is dropped.
  if (PollerCallback* callback = GetCallback()) {
    callback->OnPollerNotifyRFValue(device, channel, time, timeMode, record);
  }
}

// ---------------------------------------------------------------------------
// Polling, on the worker thread.

bool PollingWorkerGNX::OnPolling(std::uint64_t pollCounter) {
  // What a failed poll left in the copy was never reported, and the copy no
  // longer differs from what this poll reads: it goes out with this one.
  AddModifiedMask(unreportedMask_);
  unreportedMask_ = 0;
  bool ok = false;
  if (pollCounter == 0) {
    // The order matters: basic info comes first, and if it fails the status is not asked for. Both
    // must succeed for the first poll to count as good.
    ok = OnPollingBasicInfo() && GetCurrentStatus();
    if (ok) {
      const std::string name = gnx_->GetCommonStatus().get_RECEIVER_NAME();
      Logger::Log1(Logger::INFO_, "<PollingWorkerGNX::OnPolling> <Model[%d] Name[%s] IP[%s]>",
                   static_cast<int>(gnx_->GetModel()), name.c_str(), GetIPAddress().c_str());
    }
  } else {
    // The flag is cleared only after a successful read, so a failed one is tried again on the next
    // poll. Such a failure does not fail the poll itself; that depends on the status read alone.
    if (delaySamplesStale_.load() && OnPollingDelaySample()) delaySamplesStale_.store(false);
    ok = GetCurrentStatus();
    if (ok && IsBasicInfoIntervalElapsed()) {
      // Stamped before the attempt, so a failing refresh waits for the next interval instead of
      // being repeated on each poll. A successful refresh stamps the time once more at its end.
      // Its result is ignored because the status of this poll is already good.
      SetLastBasicInfoTime();
      OnPollingBasicInfo();
    }
  }
  if (!ok) {
    // Takes the whole mask, including what was carried over from earlier failures. If one poll
    // stores a new version and then fails, and the next fails as well, MIM_BasicInfo is still kept
    // for the first poll that succeeds.
    unreportedMask_ = GetModifiedMask();
    Logger::Log0(Logger::ERROR, "<PollingWorkerGNX::OnPolling> <IP[%s]>", GetIPAddress().c_str());
    // The windows in progress end here: a later sample, after the connection
    // came back, must not finish them and stamp them with its own time.
    rfCalculator1_.Discard();
    rfCalculator2_.Discard();
  }
  return ok;
}

// The return value tells whether the exchange worked, and acknowledged tells separately how the
// device answered it. GetModelCode relies on the difference: a failed exchange fails the method, a
// refusal gives Unknown. All polling reads share one reply buffer, so a reply must be decoded
// before the next Read.
bool PollingWorkerGNX::Read(std::uint8_t command, Channel ch, std::uint16_t expected, bool& acknowledged) {
  // An unanswered read leaves the buffer as it was; callers look at it only
  // when the read was answered.
  return CommandHelper::SendReadCommand(GetConnection(), GetRetryCount(), command, kUnit, acknowledged,
                                        GetReplyBuffer(), expected, ch);
}

// Reads model, version, destination and delay samples in that order, and stops at the first of the
// initial three that fails. The model has to come before the samples because it decides for which
// channels they are read.
bool PollingWorkerGNX::OnPollingBasicInfo() {
  Logger::Log2(Logger::INFO_, "<PollingWorkerGNX::OnPollingBasicInfo> <%s>", GetIPAddress().c_str());
  // Each change is marked as soon as the copy takes it: a later read that
  // fails must not leave it unreported.
  Model model = Model::Unknown;
  if (!GetModelCode(model)) return false;
  if (model != gnx_->GetModel()) {
    gnx_->SetModel(model);
    AddModifiedMask(MIM_BasicInfo);
  }

  std::string version;
  if (!GetSystemVersion(version)) return false;
  if (version != gnx_->GetSystemVersion()) {
    gnx_->SetSystemVersion(version.c_str());
    AddModifiedMask(MIM_BasicInfo);
  }

  Destination destination = Destination::Unknown;
  if (!GetDestinationCode(destination)) return false;
  gnx_->SetDestination(destination);

  bool samplesChanged = false;
  // The result is left unused on purpose of the flow: a failure here does not fail the basic info.
  // The changed flag is still checked, since channel 1 may have brought a new value before the
  // read of channel 2 failed.
  ReadDelaySamples(gnx_->GetModel(), samplesChanged);
  if (samplesChanged) AddModifiedMask(MIM_BasicInfo);
  SetLastBasicInfoTime();
  return true;
}

bool PollingWorkerGNX::OnPollingDelaySample() {
  bool changed = false;
  const bool ok = ReadDelaySamples(gnx_->GetModel(), changed);
  // Checked whether or not the read succeeded, because a partial read can already have changed the
  // copy. The return value then tells OnPolling whether to try again.
  if (changed) {
    AddModifiedMask(MIM_BasicInfo);
    Logger::Log1(Logger::INFO_, "<PollingWorkerGNX::OnPollingDelaySample> <Modified [%s]>",
                 GetIPAddress().c_str());
  }
  return ok;
}

bool PollingWorkerGNX::GetModelCode(Model& model) {
  bool acknowledged = false;
  if (!Read(kReadModelCode, CH_Unspecified, 1, acknowledged)) return false;
  // Set before the reply is examined, so a refused or empty answer counts as a successful read of
  // an unknown model. False is kept for a failed exchange.
  model = Model::Unknown;
  const CTyxBuffer& reply = GetReplyBuffer();
  if (!acknowledged || reply.IsEmpty()) return true;
  const std::uint8_t code = reply.GetData()[0];
  for (const ModelLabel& label : kModelLabels) {
    if (label.code == code) {
      model = static_cast<Model>(code);
      Logger::Log2(Logger::INFO_, "%s", label.line);
      return true;
    }
  }
  Logger::Log1(Logger::WARN_, "<PollingWorkerGNX::GetModelCode> <MODEL: Unknown(0x%02X)>", code);
  return true;
}

bool PollingWorkerGNX::GetSystemVersion(std::string& version) {
  bool acknowledged = false;
  if (!Read(kReadSystemVersion, CH_Unspecified, 8, acknowledged)) return false;
  const CTyxBuffer& reply = GetReplyBuffer();
  // Bounded by the reply: a device's text need not end in a NUL.
  StringHelper::MakeStringFromField(version, reinterpret_cast<const char*>(reply.GetData()), reply.GetSize());
  if (version.size() > kSystemVersionLength) {
    Logger::Log2(Logger::INFO_, "<PollingWorkerGNX::GetSystemVersion> <Raw waste System Version: %s>",
                 version.c_str());
    // Only the first four characters are kept, so "1.234" becomes "1.23". The caller compares this
    // shortened text with the stored one, and a difference further back does not count as a new
    // version.
    version.resize(kSystemVersionLength);
  }
  Logger::Log2(Logger::INFO_, "<PollingWorkerGNX::GetSystemVersion> <System Version: %s>", version.c_str());
  return true;
}

bool PollingWorkerGNX::GetDestinationCode(Destination& destination) {
  bool acknowledged = false;
  if (!Read(kReadDestination, CH_Unspecified, 1, acknowledged)) return false;
  destination = Destination::Unknown;
  const CTyxBuffer& reply = GetReplyBuffer();
  if (!acknowledged || reply.IsEmpty()) return true;
  const std::uint8_t code = reply.GetData()[0];
  // The raw code is kept even if no label matches, so the enum variable can hold a value without a
  // name. Code that switches on it needs a default case.
  destination = static_cast<Destination>(code);
  for (const DestinationLabel& label : kDestinationLabels) {
    if (label.code == code) {
      Logger::Log2(Logger::INFO_, "<PollingWorkerGNX::GetDestinationCode> <DESTINATION: %s>", label.label);
      return true;
    }
  }
  Logger::Log1(Logger::WARN_, "<PollingWorkerGNX::GetDestinationCode> <Unknown Destination Code[0x%02X]>",
               code);
  return true;
}

bool PollingWorkerGNX::GetDelaySample(Channel ch, CDelaySample& sample) {
  bool acknowledged = false;
  if (!Read(kReadDelaySample, ch, 6, acknowledged)) return false;
  // Replaces whatever the caller passed in. If the reply has fewer than 6 bytes, the sample stays
  // as constructed for this channel and the method still returns true.
  sample = CDelaySample(ch);
  const CTyxBuffer& reply = GetReplyBuffer();
  if (reply.GetSize() >= 6) {
    const std::uint8_t* bytes = reply.GetData();
    // The digital half comes first: byte 0 is its frequency code and the samples start at byte 1.
    // The analog half repeats the pattern with the code in byte 3 and the samples from byte 4.
    sample.SetDigitalSamplingFrequency(ToSamplingFrequency(bytes[0]));
    sample.SetDigitalDelaySamples(bytes + 1);
    sample.SetAnalogSamplingFrequency(ToSamplingFrequency(bytes[3]));
    sample.SetAnalogDelaySamples(bytes + 4);
  }
  const char* address = GetIPAddress().c_str();
  Logger::Log2(Logger::INFO_,
               "<PollingWorkerGNX::GetDelaySample(%s[%d])> <ANALOG : SamplingFreq[%d] Samples[%d]>", address,
               static_cast<int>(ch), static_cast<int>(sample.GetAnalogSamplingFrequency()),
               static_cast<int>(sample.GetAnalogDelaySamples()));
  Logger::Log2(Logger::INFO_,
               "<PollingWorkerGNX::GetDelaySample(%s[%d])> <DIGITAL: SamplingFreq[%d] Samples[%d]>", address,
               static_cast<int>(ch), static_cast<int>(sample.GetDigitalSamplingFrequency()),
               static_cast<int>(sample.GetDigitalDelaySamples()));
  return true;
}

// Replaces the device's list of samples with newly read ones and sets changed if one of them is
// new or differs. Changed may be true even when the method returns false.
bool PollingWorkerGNX::ReadDelaySamples(Model model, bool& changed) {
  changed = false;
  // This must be a copy, because the next call empties the device's list. It is needed for the
  // comparison and to restore entries after a failed read.
  const std::vector<CDelaySample> previous = gnx_->GetDelaySamples();
  gnx_->CleanupDelaySample();

  std::vector<Channel> channels;
  if (HasChannelDelaySamples(model)) {
    channels = {CH_1, CH_2};
  } else {
    channels = {CH_Unspecified};
  }
  for (const Channel ch : channels) {
    CDelaySample sample;
    if (!GetDelaySample(ch, sample)) {
      // A failed read is no news about the samples not read: keep them, so
      // that a later full update does not take an emptied list for the truth.
      for (const CDelaySample& old : previous) {
        // Only channels without an entry are filled in. If channel 1 was read and channel 2
        // failed, channel 1 keeps its new sample and channel 2 gets the old one back.
        if (gnx_->GetDelaySample(old.GetChannel()) == nullptr) gnx_->SetDelaySample(old);
      }
      return false;
    }
    const auto before =
        std::find_if(previous.begin(), previous.end(), [ch](const CDelaySample& s) { return s.IsEqual(ch); });
    // A channel with no earlier entry counts as changed, so the very first read is reported.
    if (before == previous.end() || *before != sample) changed = true;
    gnx_->SetDelaySample(sample);
  }
  return true;
}

bool PollingWorkerGNX::ParseCurrentStatus(const std::uint8_t* data, std::uint32_t size,
                                          CGNXCommonStatus& common, CGNXChannelStatus& ch1,
                                          CGNXChannelStatus& ch2) {
  // Any size other than kStatusSize is taken as the legacy form, so the caller must have checked
  // that it is one of the two. The setters run in a chain that ends at the first failure and may
  // leave the targets half filled; GetCurrentStatus passes local objects for that reason.
  const StatusLayout& layout = size == kStatusSize ? kCurrentLayout : kLegacyLayout;
  // The record setters widen the older common and Rx blocks by their sizes.
  return common.SetRawData(data + layout.common, layout.commonSize) &&
         ch1.SetRxStatusRawData(data + layout.rx1, layout.rxSize) &&
         ch1.SetRmStatusRawData(data + layout.rm1, CGNXRmStatus::kSize) &&
         ch1.SetMetaDataRawData(data + layout.meta1, CGNXMetaData::kSize) &&
         ch2.SetRxStatusRawData(data + layout.rx2, layout.rxSize) &&
         ch2.SetRmStatusRawData(data + layout.rm2, CGNXRmStatus::kSize) &&
         ch2.SetMetaDataRawData(data + layout.meta2, CGNXMetaData::kSize);
}

bool PollingWorkerGNX::GetCurrentStatus() {
  bool acknowledged = false;
  // The legacy size is passed as the expected length, yet a reply in the current form is accepted
  // too. The size that really arrived selects the layout.
  if (!Read(kReadCurrentStatus, CH_Unspecified, kLegacyStatusSize, acknowledged)) return false;

  CGNXCommonStatus common;
  CGNXChannelStatus ch1(CH_1);
  CGNXChannelStatus ch2(CH_2);
  const CTyxBuffer& reply = GetReplyBuffer();
  const std::uint32_t size = reply.GetSize();
  if (size == kStatusSize || size == kLegacyStatusSize) {
    if (!ParseCurrentStatus(reply.GetData(), size, common, ch1, ch2)) return false;
  } else if (size == kOldVersionStatusSize) {
    Logger::Log1(Logger::WARN_, "<PollingWorkerGNX::GetCurrentStatus> <Old version status>");
  } else {
    Logger::Log1(Logger::WARN_, "<PollingWorkerGNX::GetCurrentStatus> <Invalid status data size[%dbytes]>",
                 static_cast<int>(size));
    return false;
  }

  // A reference into the device copy, so the two setters below change the device itself. Nothing
  // before this point has touched it, and a malformed reply therefore leaves the old status in
  // place.
  CGNXCommonStatus& mine = gnx_->GetCommonStatus();
  if (common != mine) {
    mine.SetVersion(common.GetVersion());
    mine.SetRawData(common.GetRawData());
    AddModifiedMask(MIM_CommonStatus);
  }
  std::uint32_t bits = 0;
  gnx_->SetChannelStatus(CH_1, ch1, bits, this);
  AddModifiedMask(bits);
  // Cleared so that the second call starts from zero; the bits of channel 1 are already in the
  // mask.
  bits = 0;
  gnx_->SetChannelStatus(CH_2, ch2, bits, this);
  AddModifiedMask(bits);

  // Each accepted status gives one sample per channel, whether or not anything changed, because
  // the calculators work on a series of samples and not on differences.
  rfCalculator1_.Add(ch1.GetRxStatus());
  rfCalculator2_.Add(ch2.GetRxStatus());
  return true;
}

// ---------------------------------------------------------------------------
// Queries, on a client thread.

EthernetCommandPtr PollingWorkerGNX::Query(std::uint8_t command, Channel ch, std::uint16_t expected) {
  auto request =
      std::make_shared<EthernetCommand>(EthernetCommand::kRead, command, kUnit, 0xFF, ch, expected);
  if (request->GetPayload().IsEmpty()) return nullptr;
  if (!SendCommand(request) || !request->GetResult()) return nullptr;
  return request;
}

// Shared by the status queries that answer with a process byte and a result byte. On anything but
// kOk, first and second stay untouched, while received is always set. Bytes beyond the second are
// ignored.
PollingWorkerGNX::ReplyCheck PollingWorkerGNX::ReadTwoByteStatus(std::uint8_t command, Channel ch,
                                                                 std::uint8_t& first, std::uint8_t& second,
                                                                 std::uint32_t& received) {
  received = 0;
  const EthernetCommandPtr request = Query(command, ch, 2);
  if (!request) return ReplyCheck::kNoReply;
  const CTyxBuffer& reply = request->GetReply();
  received = reply.GetSize();
  if (received < 2) return ReplyCheck::kInvalid;
  first = reply.GetData()[0];
  second = reply.GetData()[1];
  return ReplyCheck::kOk;
}

namespace {

// The closing line of a query or command: INFO_ at verbosity 1 on success,
// ERROR at verbosity 0 on failure, the same text.
void LogOutcome(bool ok, const char* format, ...) __attribute__((format(printf, 2, 3)));
void LogOutcome(bool ok, const char* format, ...) {
  va_list args;
  va_start(args, format);
  Logger::VLog(ok ? 1 : 0, ok ? Logger::INFO_ : Logger::ERROR, format, args);
  va_end(args);
}

}  // namespace

bool PollingWorkerGNX::get_SECURE_KEY_STATUS(Channel ch, GNZCommandProcess& process,
                                             SecureKeyResult& result) {
  std::uint8_t first = 0, second = 0;
  std::uint32_t received = 0;
  const ReplyCheck check = ReadTwoByteStatus(kReadSecureKeyStatus, ch, first, second, received);
  const bool ok = check == ReplyCheck::kOk;
  // The caller's variables are written only on success. Both bytes are cast without a range check,
  // so values without a name in the enums can come through.
  if (ok) {
    process = static_cast<GNZCommandProcess>(first);
    result = static_cast<SecureKeyResult>(second);
  } else if (check == ReplyCheck::kInvalid) {
    Logger::Log1(Logger::ERROR, "<PollingWorkerGNX::get_SECURE_KEY_STATUS(%d)> <Invalid response>",
                 static_cast<int>(ch));
  }
  LogOutcome(ok, "<PollingWorkerGNX::get_SECURE_KEY_STATUS> <Ch[%d] IP[%s]>", static_cast<int>(ch),
             GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerGNX::get_CHANNEL_SCAN_CLEAR_SCAN_Result(Channel ch, std::uint8_t& band, std::uint8_t& group,
                                                          std::vector<tagChannelScanClearScanResult>& results,
                                                          bool& cancelled) {
  const char* ip = GetIPAddress().c_str();
  const int channel = static_cast<int>(ch);
  bool ok = false;
  if (const EthernetCommandPtr request = Query(kReadChannelScanResult, ch, 4)) {
    const CTyxBuffer& reply = request->GetReply();
    const std::uint8_t* bytes = reply.GetData();
    const std::uint32_t size = reply.GetSize();
    // The size is tested first, so byte 0 is read only when it exists. It tells which scan the
    // answer belongs to: the scan queries all send the same command, and here only 1 fits.
    if (size >= 4 && bytes[0] != 1) {
      Logger::Log1(Logger::WARN_,
                   "<PollingWorkerGNX::get_CHANNEL_SCAN_CLEAR_SCAN_Result> <Wrong result[%u], Ch[%d] IP[%s]>",
                   static_cast<unsigned>(bytes[0]), channel, ip);
    } else if (size >= 4) {
      // Set before the count is looked at, so true means that a clear scan answered. An empty list
      // can stand for nothing found, a cancelled scan or an unusable count or size; only the
      // cancellation is told apart, through cancelled.
      ok = true;
      band = bytes[1];
      group = bytes[2];
      const std::uint32_t count = bytes[3];
      results.clear();
      cancelled = false;
      if (count == 0) {
        Logger::Log1(Logger::INFO_,
                     "<PollingWorkerGNX::get_CHANNEL_SCAN_CLEAR_SCAN_Result> <Not detect., Ch[%d] IP[%s]>",
                     channel, ip);
      } else if (count == 254) {
        cancelled = true;
        Logger::Log1(Logger::INFO_,
                     "<PollingWorkerGNX::get_CHANNEL_SCAN_CLEAR_SCAN_Result> <Cancel., Ch[%d] IP[%s]>",
                     channel, ip);
      } else if (count > kClearScanMaxCount) {
        Logger::Log1(Logger::WARN_,
                     "<PollingWorkerGNX::get_CHANNEL_SCAN_CLEAR_SCAN_Result> <Invalid detection count[%u], "
                     "Ch[%d] IP[%s]>",
                     count, channel, ip);
      } else if (size != kClearScanResultSize) {
        Logger::Log1(Logger::WARN_,
                     "<PollingWorkerGNX::get_CHANNEL_SCAN_CLEAR_SCAN_Result> <Invalid result size. Count[%u] "
                     "Size[%u != %u], Ch[%d] IP[%s]>",
                     count, size, kClearScanResultSize, channel, ip);
      } else {
        results.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
          // Entries of 3 bytes follow the 4-byte header, so entry 1 starts at byte 7. The bytes 00
          // 2A 05 become the pair 42 and 5.
          const std::uint8_t* entry = bytes + 4 + i * 3;
          results.push_back({BigEndian16(entry), entry[2]});
        }
      }
    }
  }
  LogOutcome(ok, "<PollingWorkerGNX::get_CHANNEL_SCAN_CLEAR_SCAN_Result> <Ch[%d] IP[%s]>", channel, ip);
  return ok;
}

bool PollingWorkerGNX::get_CHANNEL_SCAN_ACTIVE_SCAN_Result(Channel ch, std::uint8_t& band,
                                                           std::uint8_t& group, std::uint16_t& channelNo,
                                                           bool& cancelled) {
  const char* ip = GetIPAddress().c_str();
  const int channel = static_cast<int>(ch);
  bool ok = false;
  if (const EthernetCommandPtr request = Query(kReadChannelScanResult, ch, 5)) {
    const CTyxBuffer& reply = request->GetReply();
    const std::uint8_t* bytes = reply.GetData();
    if (reply.GetSize() >= 5 && bytes[0] != 2) {
      Logger::Log1(
          Logger::WARN_,
          "<PollingWorkerGNX::get_CHANNEL_SCAN_ACTIVE_SCAN_Result> <Wrong result[%u], Ch[%d] IP[%s]>",
          static_cast<unsigned>(bytes[0]), channel, ip);
    } else if (reply.GetSize() >= 5) {
      ok = true;
      band = bytes[1];
      group = bytes[2];
      channelNo = BigEndian16(bytes + 3);
      cancelled = false;
      // 0xFFFE and 0xFFFF are markers in place of a channel number. Both still return true and
      // stay in channelNo, so the caller has to check for 0xFFFF itself; only 0xFFFE also sets
      // cancelled.
      if (channelNo == 0xFFFE) {
        cancelled = true;
        Logger::Log1(Logger::INFO_,
                     "<PollingWorkerGNX::get_CHANNEL_SCAN_ACTIVE_SCAN_Result> <Cancel., Ch[%d] IP[%s]>",
                     channel, ip);
      } else if (channelNo == 0xFFFF) {
        Logger::Log1(Logger::INFO_,
                     "<PollingWorkerGNX::get_CHANNEL_SCAN_ACTIVE_SCAN_Result> <Not detect., Ch[%d] IP[%s]>",
                     channel, ip);
      }
    }
  }
  LogOutcome(ok, "<PollingWorkerGNX::get_CHANNEL_SCAN_ACTIVE_SCAN_Result> <Ch[%d] IP[%s]>", channel, ip);
  return ok;
}

bool PollingWorkerGNX::get_CHANNEL_SCAN_SPECTRUM_SCAN_Result(Channel ch, std::uint8_t& band,
                                                             std::uint8_t& group, std::uint16_t& startChannel,
                                                             std::uint16_t& endChannel,
                                                             std::vector<std::uint8_t>& levels) {
  const char* ip = GetIPAddress().c_str();
  const int channel = static_cast<int>(ch);
  bool ok = false;
  if (const EthernetCommandPtr request = Query(kReadChannelScanResult, ch, 6)) {
    const CTyxBuffer& reply = request->GetReply();
    const std::uint8_t* bytes = reply.GetData();
    const std::uint32_t size = reply.GetSize();
    // This form has no type byte: byte 0 is already the band. The values that mark the other two
    // scans, and 0xFF, are therefore refused as not being a spectrum answer.
    if (size >= 6 && (bytes[0] == 1 || bytes[0] == 2 || bytes[0] == 0xFF)) {
      Logger::Log1(
          Logger::WARN_,
          "<PollingWorkerGNX::get_CHANNEL_SCAN_SPECTRUM_SCAN_Result> <Wrong result[%u], Ch[%d] IP[%s]>",
          static_cast<unsigned>(bytes[0]), channel, ip);
    } else if (size >= 6) {
      ok = true;
      band = bytes[0];
      group = bytes[1];
      startChannel = BigEndian16(bytes + 2);
      endChannel = BigEndian16(bytes + 4);
      levels.clear();
      // The levels run from byte 6 up to, not including, the last byte.
      if (size > 6) levels.assign(bytes + 6, bytes + size - 1);
    }
  }
  LogOutcome(ok, "<PollingWorkerGNX::get_CHANNEL_SCAN_SPECTRUM_SCAN_Result> <Ch[%d] IP[%s]>", channel, ip);
  return ok;
}

// Names are added behind what the list already holds, so a caller that wants only the current ones
// passes an empty list. A failed query leaves the list as it was.
bool PollingWorkerGNX::get_PAIRING_LIST(Channel ch, std::vector<std::string>& names) {
  const int channel = static_cast<int>(ch);
  bool ok = false;
  if (const EthernetCommandPtr request = Query(kReadPairingList, ch, 1)) {
    const CTyxBuffer& reply = request->GetReply();
    const std::uint8_t* bytes = reply.GetData();
    const std::uint32_t size = reply.GetSize();
    // The empty reply is ruled out before byte 0 is read as the count. The rest must hold one
    // count byte plus that many full name fields, which keeps the loop below inside the reply;
    // extra bytes are tolerated, and a count of 0 succeeds with no names.
    if (size == 0 || size < kPairingNameSize * bytes[0] + 1u) {
      Logger::Log1(Logger::ERROR, "<PollingWorkerGNX::get_PAIRING_LIST(%d)> <Invalid response>", channel);
    } else {
      ok = true;
      const std::uint32_t count = bytes[0];
      for (std::uint32_t i = 0; i < count; ++i) {
        const char* field = reinterpret_cast<const char*>(bytes + 1 + i * kPairingNameSize);
        // Up to the first NUL, blanks kept; bounded by the field.
        std::string name(field, std::find(field, field + kPairingNameSize, '\0'));
        Logger::Log2(Logger::INFO_, "<PollingWorkerGNX::get_PAIRING_LIST(%d)> <GNZ Name[%s]>", channel,
                     name.c_str());
        names.push_back(std::move(name));
      }
    }
  }
  LogOutcome(ok, "<PollingWorkerGNX::get_PAIRING_LIST(%d)> <IP[%s]>", channel, GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerGNX::get_GNZ_INFORMATION(Channel ch, CGNZInformation& information) {
  const int channel = static_cast<int>(ch);
  bool ok = false;
  if (const EthernetCommandPtr request = Query(kReadGNZInformation, ch, 8)) {
    const CTyxBuffer& reply = request->GetReply();
    // Decoded into a fresh object: the caller's keeps what it held unless
    // the whole block is good.
    CGNZInformation decoded;
    if (decoded.CreateFrom(reply.GetData(), reply.GetSize())) {
      information = std::move(decoded);
      ok = true;
    } else {
      Logger::Log1(Logger::ERROR,
                   "<PollingWorkerGNX::get_GNZ_INFORMATION(%d)> <Failed to READ Command [GNZ INFORMATION].>",
                   channel);
    }
  }
  LogOutcome(ok, "<PollingWorkerGNX::get_GNZ_INFORMATION> <Ch[%d] IP[%s]>", channel, GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerGNX::get_GP_CH_TO_TX_STATUS(Channel ch, GNZCommandProcess& process,
                                              GPCHtoTXResult& result) {
  std::uint8_t first = 0, second = 0;
  std::uint32_t received = 0;
  const ReplyCheck check = ReadTwoByteStatus(kReadGPCHtoTXStatus, ch, first, second, received);
  // True says only that the two bytes arrived. How the operation itself is going has to be read
  // from process and result.
  const bool ok = check == ReplyCheck::kOk;
  if (ok) {
    process = static_cast<GNZCommandProcess>(first);
    result = static_cast<GPCHtoTXResult>(second);
  } else if (check == ReplyCheck::kInvalid) {
    Logger::Log1(Logger::ERROR, "<PollingWorkerGNX::get_GP_CH_TO_TX_STATUS(%d)> <Invalid response>",
                 static_cast<int>(ch));
  }
  LogOutcome(ok, "<PollingWorkerGNX::get_GP_CH_TO_TX_STATUS> <Ch[%d] IP[%s]>", static_cast<int>(ch),
             GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerGNX::get_CODEC_MODE_TO_TX_STATUS(Channel ch, GNZCommandProcess& process,
                                                   GNZCommandResult& result) {
  Logger::Log2(Logger::INFO_, "<PollingWorkerGNX::get_CODEC_MODE_TO_TX_STATUS> <ENTER: Ch[%d] IP[%s]>",
               static_cast<int>(ch), GetIPAddress().c_str());
  std::uint8_t first = 0, second = 0;
  std::uint32_t received = 0;
  // Here received is used as well, to show in the log how short an invalid reply was.
  const ReplyCheck check = ReadTwoByteStatus(kReadCodecModeToTXStatus, ch, first, second, received);
  const bool ok = check == ReplyCheck::kOk;
  if (ok) {
    process = static_cast<GNZCommandProcess>(first);
    result = static_cast<GNZCommandResult>(second);
  } else if (check == ReplyCheck::kInvalid) {
    Logger::Log1(Logger::ERROR,
                 "<PollingWorkerGNX::get_CODEC_MODE_TO_TX_STATUS(%d)> <Invalid response[%dbytes]>",
                 static_cast<int>(ch), static_cast<int>(received));
  }
  LogOutcome(ok, "<PollingWorkerGNX::get_CODEC_MODE_TO_TX_STATUS> <LEAVE: Ch[%d] IP[%s]>",
             static_cast<int>(ch), GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerGNX::get_TX_LOCK(Channel ch, TxLock& lock) {
  bool ok = false;
  if (const EthernetCommandPtr request = Query(kReadTxLock, ch, 1)) {
    const CTyxBuffer& reply = request->GetReply();
    if (reply.IsEmpty()) {
      Logger::Log1(Logger::ERROR, "<PollingWorkerGNX::get_TX_LOCK(%d)> <Invalid response>",
                   static_cast<int>(ch));
    } else {
      // The first byte is taken as it is, without checking that TxLock has such a value. Without a
      // usable reply, lock keeps what the caller put in.
      lock = static_cast<TxLock>(reply.GetData()[0]);
      ok = true;
    }
  }
  LogOutcome(ok, "<PollingWorkerGNX::get_TX_LOCK> <Ch[%d] IP[%s]>", static_cast<int>(ch),
             GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerGNX::get_STATUS_FOR_SEARCH_TX(Channel ch, GNZCommandProcess& process,
                                                GNZCommandResult& result) {
  std::uint8_t first = 0, second = 0;
  std::uint32_t received = 0;
  // A missing reply and a short one both return false. Only the short one gets the extra line
  // about an invalid response; the closing line is written in either case.
  const ReplyCheck check = ReadTwoByteStatus(kReadStatusForSearchTX, ch, first, second, received);
  const bool ok = check == ReplyCheck::kOk;
  if (ok) {
    process = static_cast<GNZCommandProcess>(first);
    result = static_cast<GNZCommandResult>(second);
  } else if (check == ReplyCheck::kInvalid) {
    Logger::Log1(Logger::ERROR, "<PollingWorkerGNX::get_STATUS_FOR_SEARCH_TX(%d)> <Invalid response>",
                 static_cast<int>(ch));
  }
  LogOutcome(ok, "<PollingWorkerGNX::get_STATUS_FOR_SEARCH_TX> <Ch[%d] IP[%s]>", static_cast<int>(ch),
             GetIPAddress().c_str());
  return ok;
}

}  // namespace ctyx
