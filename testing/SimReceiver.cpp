/*
 * Models a two-channel receiver as named byte blocks: one common block for the unit, and Rx, Rm
 * and Meta blocks for each channel, beside small blocks for scans, keys and transfers. Install
 * fills them with defaults and registers the handlers. Reads return a block, or a status that
 * BuildStatus joins from several. Writes go through the WriteRules table, which checks channel and
 * payload size before changing a block, so a later read reflects the write. Operations that would
 * take time on a radio finish within the write itself, leaving their result for the matching read.
 */
#include "testing/SimReceiver.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace sim {

namespace {

using namespace gnx;

// Read command codes.
enum : std::uint8_t {
  // Read and write codes are separate number spaces: a write of 37 starts a scan and a read of 37
  // fetches its result, just as 100 both sets and reports the transmitter lock.
  kReadModel = 1,
  kReadVersion = 2,
  kReadDestination = 7,
  kReadDelay = 8,
  kReadStatus = 16,
  kReadScan = 37,
  kReadSecureKey = 38,
  kReadPairing = 49,
  kReadGNZInfo = 50,
  kReadGPCHtoTX = 89,
  kReadCodecToTX = 97,
  kReadTxLock = 100,
  kReadSearchTX = 101,
};

// The whole width is padded first, so a shorter text leaves nothing of an older value behind. Text
// beyond width is cut without a terminator. Unlike Put, this never grows the block, so offset +
// width must already lie inside it.
void Fill(Bytes& block, std::size_t offset, const char* text, std::size_t width, std::uint8_t pad) {
  const std::size_t n = std::min(std::strlen(text), width);
  std::fill(block.begin() + static_cast<std::ptrdiff_t>(offset),
            block.begin() + static_cast<std::ptrdiff_t>(offset + width), pad);
  std::copy(text, text + n, block.begin() + static_cast<std::ptrdiff_t>(offset));
}

// Grows a block that is too short, with zeros in any gap, so the copy always has room.
void Put(Bytes& block, std::size_t offset, const std::uint8_t* bytes, std::size_t count) {
  if (block.size() < offset + count) block.resize(offset + count);
  std::copy(bytes, bytes + count, block.begin() + static_cast<std::ptrdiff_t>(offset));
}

// The bit argument is a mask such as 0x04, not a bit number; the other bits of the byte keep their
// values.
void SetBit(std::uint8_t& byte, std::uint8_t bit, bool on) {
  byte = on ? static_cast<std::uint8_t>(byte | bit) : static_cast<std::uint8_t>(byte & ~bit);
}

bool IsReceiveChannel(std::uint8_t channel) { return channel == 1 || channel == 2; }

// A delay-sample reply whose digital delay depends on the codec mode, as a
// receiver's output delay does.
Bytes DelayFor(std::uint8_t codecMode) {
  // The delay is sent high byte first. Mode 0 gives 0x0100 and mode 1 gives 0x0140, so a test can
  // see the delay move after a codec write. Only the low two bits count, which makes mode 4 look
  // like mode 0.
  const std::uint16_t digital = static_cast<std::uint16_t>(0x0100 + 0x40 * (codecMode & 3));
  return {0x01, static_cast<std::uint8_t>(digital >> 8), static_cast<std::uint8_t>(digital), 0x01, 0x00,
          0x60};
}

// Reads up to byte 45 of the current block with unchecked copies, so rx must hold at least 46
// bytes.
Bytes Narrow(const Bytes& rx) {
  // The older 44-byte Rx block: the current block without RSSI c and d, their
  // holds, the main output level and what follows.
  Bytes old(kLegacyRxSize, 0);
  auto copy = [&](std::size_t from, std::size_t count, std::size_t to) {
    std::copy(rx.begin() + static_cast<std::ptrdiff_t>(from),
              rx.begin() + static_cast<std::ptrdiff_t>(from + count),
              old.begin() + static_cast<std::ptrdiff_t>(to));
  };
  // The pieces land back to back in the old block: 7 + 7 + 8 + 8 + 4 + 6 = 40 bytes. Source bytes
  // 7, 8 and 32 to 35 are skipped, and the last four bytes of the old block stay zero.
  copy(0, 7, 0);
  copy(9, 7, 7);
  copy(16, 8, 14);
  copy(24, 8, 22);
  copy(36, 4, 30);
  copy(40, 6, 34);
  return old;
}

// A write that the receiver checks for its payload size and applies to its
// state.  Channel writes need channel 1 or 2.
struct WriteRule {
  // Each command should have one rule, as Install registers a handler for every entry in turn.
  std::uint8_t command;
  bool perChannel;
  // The payload must match one of these sizes exactly; they are alternatives and not a range.
  std::vector<std::size_t> sizes;
  // Runs only after the channel and size checks, so it may index the payload up to the smallest
  // listed size without testing it. It cannot refuse a write: the handler acknowledges whatever it
  // does.
  std::function<void(SimState&, int channel, const Bytes& payload)> apply;
};

void PatchCommonBytes(SimState& s, std::size_t offset, const Bytes& payload) {
  s.Patch(SimReceiver::kCommon, offset, payload);
}

std::vector<WriteRule> WriteRules() {
  using R = SimReceiver;
  // These helpers build an apply function for a plain copy of the payload to one offset. The
  // offset is captured by value because the returned function outlives the helper call.
  auto rx = [](std::size_t offset) {
    return [offset](SimState& s, int ch, const Bytes& p) { s.Patch(R::Rx(ch), offset, p); };
  };
  auto meta = [](std::size_t offset) {
    return [offset](SimState& s, int ch, const Bytes& p) { s.Patch(R::Meta(ch), offset, p); };
  };
  auto common = [](std::size_t offset) {
    return [offset](SimState& s, int, const Bytes& p) { PatchCommonBytes(s, offset, p); };
  };
  // For commands that are acknowledged but change no state.
  auto none = [](SimState&, int, const Bytes&) {};
  // Takes the function that names the block rather than a name, since the channel is known only
  // when the write arrives. The operation is reported as finished at once, whatever the payload
  // byte says.
  auto done = [](std::string (*block)(int)) {
    return [block](SimState& s, int ch, const Bytes&) { s.Block(block(ch)) = {0x00, 0x01}; };
  };
  return {
      {18, true, {1}, rx(kRxBandCode)},
      {19, false, {2}, common(kAntAtt)},
      {20, false, {1}, common(kAntDcOut)},
      {21,
       false,
       {1},
       [](SimState& s, int, const Bytes& p) {
         // Only the low nibble is writable: the default 0x10 with a payload of 0x02 becomes 0x12,
         // so the lock state survives the write.
         std::uint8_t& b = s.Block(R::kCommon)[kWordSync];
         b = static_cast<std::uint8_t>((b & 0xF0) | (p[0] & 0x0F));
       }},
      {22, false, {16}, common(kReceiverName)},
      {23, false, {1}, common(kDelayAdjust)},
      {25, false, {20}, common(kAlertFunction)},
      {27, false, {1}, common(kBandBlock)},
      {30, false, {1}, common(kQLSensitivity)},
      {31, false, {32}, common(kDanteId)},
      {32,
       true,
       {4},
       [](SimState& s, int ch, const Bytes& p) {
         // One write replaces the band, the group and the two-byte channel. The band code lies at
         // an offset of its own, so a single patch of four bytes would not do.
         Bytes& r = s.Block(R::Rx(ch));
         r[kRxBandCode] = p[0];
         r[kRxGroup] = p[1];
         r[kRxChannel] = p[2];
         r[kRxChannel + 1] = p[3];
       }},
      {33, true, {1}, rx(kRxEncryption)},
      {34, true, {8}, rx(kRxPassword)},
      {35,
       true,
       {1, 8},
       [](SimState& s, int ch, const Bytes& p) {
         // The payload size selects the meaning. Eight bytes carry a key: the first byte is
         // dropped and the other seven are stored. A single byte is an action code.
         if (p.size() == 8) {
           s.Block(R::SecureKey(ch)) = Bytes(p.begin() + 1, p.end());
           s.Block(R::SecureKeyStatus(ch)) = {0x00, 0x01};  // idle, got the key
         } else if (p[0] == 2) {
           s.Block(R::SecureKeyStatus(ch)) = {0x00, 0x03};  // idle, cancelled
         } else {
           // 1: a key sent to the transmitter over the RF remote, 3: the
           // same for AES-256; the channel then runs with it.
           s.Block(R::SecureKeyStatus(ch)) = {0x00, 0x02};  // idle, transmitter set
           // Action 3 selects encryption value 4; the remaining actions that reach this branch
           // select 3.
           s.Block(R::Rx(ch))[kRxEncryption] = p[0] == 3 ? 4 : 3;
         }
       }},
      {36, true, {1}, rx(kRxBalOut)},
      {37,
       true,
       {4, 8},
       [](SimState& s, int ch, const Bytes& p) {
         const std::uint8_t action = p[0];
         // The mode is stored for every action, even one that produces no result. An unknown
         // action, or action 3 with only four bytes, leaves the previous scan result in place.
         s.Block(R::Rx(ch))[kRxScanMode] = action;
         const std::uint8_t band = p[2], group = p[3];
         if (action == 1) {
           s.Block(R::ScanResult(ch)) = R::ClearScanReply(band, group, {{3, 42}, {7, 38}, {12, 51}});
         } else if (action == 2) {
           s.Block(R::ScanResult(ch)) = {2, band, group, 0x00, 0x07};
         } else if (action == 3 && p.size() == 8) {
           const int start = p[4] << 8 | p[5];
           const int end = p[6] << 8 | p[7];
           Bytes reply{band, group, p[4], p[5], p[6], p[7]};
           // Levels are made up but repeatable, from 20 to 59. Start 1 and end 3 give 21, 22 and
           // 23, so the reply is six header bytes, three levels and a closing zero. At most 240
           // levels are sent, and a start above the end gives none.
           for (int c = start; c <= end && c - start < 240; ++c)
             reply.push_back(static_cast<std::uint8_t>(20 + c % 40));
           reply.push_back(0x00);
           s.Block(R::ScanResult(ch)) = reply;
         }
       }},
      {40, true, {1}, rx(kRxUnbalOutAtt)},
      {41, true, {1}, rx(kRxGroundLift)},
      {42,
       true,
       {1},
       [](SimState& s, int ch, const Bytes& p) {
         s.Block(R::Rx(ch))[kRxCodecMode] = p[0];
         // The output delay follows the codec: the per-channel sample, or
         // the receiver's own for models that report one for the whole unit.
         const bool perChannel = !s.Block(R::Delay(ch)).empty();
         // Install creates Delay(1) and Delay(2) only for models with a sample per channel, so an
         // empty channel block means that the unit's Delay(0) must be updated. Writing the channel
         // block on other models would make them answer delay reads they should refuse.
         s.Block(perChannel ? R::Delay(ch) : R::Delay(0)) = DelayFor(p[0]);
       }},
      {43, true, {1}, rx(kRxAFOutput)},
      {44, true, {1}, rx(kRxMainOutLevel)},
      {48,
       true,
       {1},
       [](SimState& s, int ch, const Bytes& p) {
         // A value above 2 is acknowledged but leaves the setting as it was.
         if (p[0] <= 2) s.Block(R::Rm(ch))[kRmSetting] = p[0];
       }},
      {51,
       true,
       {17},
       [](SimState& s, int ch, const Bytes& p) {
         // The first payload byte is skipped; the other 16 are the name.
         s.Patch(R::Rm(ch), kRmTxName, Bytes(p.begin() + 1, p.end()));
       }},
      {52, true, {1}, none},
      {64, false, {4}, common(kAntAtt)},
      {65, false, {1}, common(kDiversity)},
      {66, false, {1}, common(kMonitoring)},
      {67, false, {1}, common(kSubout)},
      {68, false, {1}, common(kOutputSwap)},
      {69, false, {1}, common(kSettingLock)},
      {81, true, {1}, meta(kMetaPowerSave)},
      {82, true, {2}, meta(kMetaRFPower)},
      {83,
       true,
       {2},
       [](SimState& s, int ch, const Bytes& p) {
         // Sets input level and attenuation together. Commands 92 and 87 reach the same two bytes
         // separately, so the last write wins.
         Bytes& m = s.Block(R::Meta(ch));
         m[kMetaInputLevel] = p[0];
         m[kMetaATT] = p[1];
       }},
      {84, true, {1}, meta(kMetaLCF)},
      {85,
       true,
       {1},
       [](SimState& s, int ch, const Bytes& p) {
         std::uint8_t& b = s.Block(R::Meta(ch))[kMetaPhantom];
         // The new value goes into the high nibble and the low one is kept: the default 0x11 with
         // a payload of 2 becomes 0x21.
         b = static_cast<std::uint8_t>((p[0] & 0x0F) << 4 | (b & 0x0F));
       }},
      {87, true, {1}, meta(kMetaATT)},
      {88, true, {1}, done(&R::GPCHtoTXStatus)},
      {90, true, {1}, none},
      {91, true, {16}, meta(kMetaTxName)},
      {92,
       true,
       {1},
       [](SimState& s, int ch, const Bytes& p) {
         std::uint8_t& b = s.Block(R::Meta(ch))[kMetaInputLevel];
         b = static_cast<std::uint8_t>((p[0] & 0x0F) << 4 | (b & 0x0F));
       }},
      {93,
       true,
       {1},
       [](SimState& s, int ch, const Bytes&) {
         Bytes& m = s.Block(R::Meta(ch));
         m[kMetaTimeHour] = 0;
         m[kMetaTimeMinutes] = 0;
       }},
      {94,
       true,
       {1},
       [](SimState& s, int ch, const Bytes& p) {
         SetBit(s.Block(R::Meta(ch))[kMetaOther], 0x04, p[0] != 0);
       }},
      {95,
       true,
       {1},
       [](SimState& s, int ch, const Bytes& p) {
         // This is the same bit that command 100 uses for the first half of the lock, so a write
         // here also changes what the lock read reports.
         SetBit(s.Block(R::Meta(ch))[kMetaOther], 0x02, p[0] != 0);
       }},
      {96, true, {1}, done(&R::CodecToTXStatus)},
      {98, true, {1}, done(&R::SearchTXStatus)},
      {99,
       true,
       {1},
       [](SimState& s, int ch, const Bytes& p) {
         std::uint8_t& b = s.Block(R::Meta(ch))[kMetaOther2];
         // The value occupies the top two bits. The mask 0x3F keeps the rest, including bit 0x10,
         // which holds half of the transmitter lock.
         b = static_cast<std::uint8_t>((p[0] & 0x03) << 6 | (b & 0x3F));
       }},
      {100,
       true,
       {1},
       [](SimState& s, int ch, const Bytes& p) {
         Bytes& m = s.Block(R::Meta(ch));
         // The lock value 0 to 3 is split over two bytes: its low bit goes to 0x02 of one and its
         // high bit to 0x10 of the other. A payload of 3 sets both, and the lock read joins them
         // back into 3. Values above 3 clear both.
         SetBit(m[kMetaOther], 0x02, p[0] == 1 || p[0] == 3);
         SetBit(m[kMetaOther2], 0x10, p[0] == 2 || p[0] == 3);
       }},
  };
}

}  // namespace

SimReceiver::SimReceiver(std::uint8_t model) : SimDevice(SimKind::kReceiver) { Install(model); }

SimReceiver::SimReceiver(std::string address, std::uint8_t model)
    : SimDevice(SimKind::kReceiver, std::move(address)) {
  Install(model);
}

void SimReceiver::Patch(const std::string& block, std::size_t offset, const Bytes& bytes) {
  WithState([&](SimState& s) { s.Patch(block, offset, bytes); });
}

// The size is kept as two bytes, high byte first, in a block of its own: 280 is stored as 0x01
// 0x18. BuildStatus reads it at each status request, so a test can change the form while the
// device runs.
void SimReceiver::SetStatusForm(std::size_t payloadBytes) {
  SetBlock(kStatusForm,
           {static_cast<std::uint8_t>(payloadBytes >> 8), static_cast<std::uint8_t>(payloadBytes)});
}

// Gives a test the same bytes that a status read would carry, since both use BuildStatus.
Bytes SimReceiver::StatusPayload() {
  return WithState([](SimState& s) { return BuildStatus(s); });
}

Bytes SimReceiver::BuildStatus(SimState& s) {
  const Bytes& form = s.Block(kStatusForm);
  // A form block of fewer than two bytes falls back to the 400-byte layout.
  const std::size_t size = form.size() >= 2 ? static_cast<std::size_t>(form[0] << 8 | form[1]) : 400;
  Bytes out;
  if (size == 280) {
    // The older form: a 52-byte common block with the antenna attenuations
    // in bytes 3 and 4, and 44-byte Rx blocks.
    const Bytes& common = s.Block(kCommon);
    // The attenuations must be written after this copy, which would otherwise put the common
    // block's own bytes 3 and 4 back over them. The common block needs at least kLegacyCommonSize
    // bytes.
    out.assign(common.begin(), common.begin() + kLegacyCommonSize);
    out[3] = common[kAntAtt];
    out[4] = common[kAntAtt + 1];
    for (int ch = 1; ch <= 2; ++ch) {
      const Bytes rx = Narrow(s.Block(Rx(ch)));
      out.insert(out.end(), rx.begin(), rx.end());
      out.insert(out.end(), s.Block(Rm(ch)).begin(), s.Block(Rm(ch)).end());
      out.insert(out.end(), s.Block(Meta(ch)).begin(), s.Block(Meta(ch)).end());
    }
    return out;
  }
  if (size == 164) {
    // The oldest firmware's block, which the engine no longer decodes.
    out.resize(164);
    // A fixed pattern independent of the state, wrapping at 256: byte 36 is 252 and byte 37 is 3.
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<std::uint8_t>(i * 7);
    return out;
  }
  out = s.Block(kCommon);
  for (int ch = 1; ch <= 2; ++ch) {
    out.insert(out.end(), s.Block(Rx(ch)).begin(), s.Block(Rx(ch)).end());
    out.insert(out.end(), s.Block(Rm(ch)).begin(), s.Block(Rm(ch)).end());
    out.insert(out.end(), s.Block(Meta(ch)).begin(), s.Block(Meta(ch)).end());
  }
  // Zero-pads or cuts the joined blocks to the requested size, so a test can also ask for a length
  // that matches no real layout.
  out.resize(size, 0x00);
  return out;
}

// The address is the device's own, so the status names the address the simulator was given, while
// the Dante address and both masks are fixed.
Bytes SimReceiver::DefaultCommon(const std::uint8_t address[4]) {
  Bytes c(kCommonSize, 0x00);
  c[kWordSync] = 0x10;  // locked, automatic source
  c[kAntDcOut] = 1;
  c[kBandCode] = 49;
  Fill(c, kReceiverName, "STAGE LEFT", 16, ' ');
  for (std::size_t i = 0; i < 8; ++i) c[kAlertFunction + i] = 1;
  c[kBandBlock] = 52;
  c[kPowerSwState] = 0x03;
  c[kQLSensitivity] = 1;
  Fill(c, kDanteId, "RX-STAGE-LEFT", 32, ' ');
  c[kSubout] = 1;
  c[89] = 0;  // network mode switched
  c[90] = 1;  // manual address
  Put(c, kRxIpAddress, address, 4);
  const std::uint8_t mask[4] = {255, 255, 255, 0};
  Put(c, 95, mask, 4);
  const std::uint8_t dante[4] = {169, 254, 10, 20};
  Put(c, 100, dante, 4);
  Put(c, 104, mask, 4);
  c[108] = 0;
  c[117] = 0;
  c[118] = 0;
  return c;
}

// Signal levels include the channel number, so the two channels differ and a mix-up shows in a
// test: RSSI a is 59 on channel 1 and 60 on channel 2.
Bytes SimReceiver::DefaultRx(int channel) {
  Bytes r(kRxSize, 0x00);
  r[kRxScanMode] = 0;
  r[kRxDiversitySel] = 1;
  r[kRxRssiSel] = static_cast<std::uint8_t>(60 + channel);
  r[kRxRssiA] = static_cast<std::uint8_t>(58 + channel);
  r[kRxRssiA + 1] = static_cast<std::uint8_t>(60 + channel);
  r[kRxRssiA + 2] = 0;
  r[kRxRssiA + 3] = 0;
  r[kRxQL] = 0x01;
  r[kRxQL + 1] = static_cast<std::uint8_t>(0x90 + channel);  // about 400
  r[kRxAFLevel] = 0x3E;
  r[kRxGroup] = 1;
  r[kRxChannel] = 0;
  r[kRxChannel + 1] = static_cast<std::uint8_t>(4 + channel);
  r[kRxEncryption] = 1;
  Fill(r, kRxPassword, "", 8, ' ');
  r[kRxBalOut] = 1;
  r[kRxAFPeak] = 0x3E;
  const std::uint8_t holds[10] = {70, 50, 68, 48, 72, 52, 0, 0, 0, 0};
  Put(r, kRxDiverMaxHold, holds, sizeof holds);
  r[kRxCodecMode] = 0;
  r[kRxBandCode] = 49;
  r[kRxAFOutput] = 0xFF;
  r[kRxMainOutLevel] = 10;
  return r;
}

Bytes SimReceiver::DefaultRm(int channel) {
  Bytes r(kRmSize, 0x00);
  r[kRmLinkStatus] = 0x10;  // ST, linked
  r[1] = 200;
  r[kRmSetting] = 1;
  r[3] = 3;
  Fill(r, kRmTxName, channel == 1 ? "VOCAL 1" : "VOCAL 2", 16, ' ');
  r[21] = 0x04;  // 80 percent
  r[22] = 1;
  r[23] = 5;
  r[24] = 2;
  r[25] = 1;
  return r;
}

Bytes SimReceiver::DefaultMeta(int channel) {
  Bytes m(kMetaSize, 0x00);
  m[kMetaInputLevel] = 0x10;  // MIC
  m[1] = 0x04;
  m[2] = 1;
  m[3] = 5;
  m[kMetaLCF] = 16;  // 80 Hz
  m[kMetaTimeHour] = 2;
  m[kMetaTimeMinutes] = 15;
  m[kMetaATT] = 0;
  m[9] = 1;
  m[kMetaPhantom] = 0x11;
  m[12] = 1;
  m[13] = 0x00;
  m[14] = 0x40;
  m[kMetaOther2] = 0x40;  // battery shown in percent
  Fill(m, kMetaTxName, channel == 1 ? "VOCAL 1" : "VOCAL 2", 16, ' ');
  Fill(m, 32, "1.10", 4, ' ');
  Fill(m, 36, "2.00", 4, ' ');
  m[kMetaRFPower] = 0x40;  // High, 50 mW
  m[kMetaRFPower + 1] = 0x32;
  m[kMetaPowerSave] = 1;
  m[43] = 1;
  return m;
}

Bytes SimReceiver::ClearScanReply(std::uint8_t band, std::uint8_t group,
                                  const std::vector<std::pair<std::uint16_t, std::uint8_t>>& found) {
  // The reply has a fixed length of 4 + 48 * 3 = 148 bytes whatever was found. Each entry is a
  // channel, high byte first, and a level: channel 7 at level 38 is 00 07 26. Unused entries stay
  // zero, and the count byte tells them apart.
  Bytes reply{1, band, group, static_cast<std::uint8_t>(found.size())};
  for (const auto& [channel, level] : found) {
    reply.push_back(static_cast<std::uint8_t>(channel >> 8));
    reply.push_back(static_cast<std::uint8_t>(channel));
    reply.push_back(level);
  }
  reply.resize(4 + 48 * 3, 0x00);
  return reply;
}

Bytes SimReceiver::PairingReply(const std::vector<std::string>& names) {
  // A count byte is followed by 16 bytes for each name, so two names give 33 bytes. Short names
  // are padded with zeros here, not with spaces as in the status blocks.
  Bytes reply{static_cast<std::uint8_t>(names.size())};
  for (const std::string& name : names) {
    Bytes field(16, 0x00);
    std::copy(name.begin(),
              name.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(name.size(), 16)),
              field.begin());
    reply.insert(reply.end(), field.begin(), field.end());
  }
  return reply;
}

// Lists are preceded by their count: 3 before the two-byte power entries and 3 before the low-cut
// values. 0xE2 is -30 as a signed byte. The defaults in DefaultMeta, power 0x40 0x32 and low cut
// 16, are entries of these lists.
Bytes SimReceiver::DefaultGNZInformation() {
  // Band 49; RF powers 1, 10 and 50 mW (Low, Mid, High); input table 1;
  // attenuation step 1 from 0 down to -30; low cuts off, 80 and 120 Hz;
  // phantom table 1.
  return {49, 3, 0x10, 0x01, 0x20, 0x0A, 0x40, 0x32, 1, 1, 0, 0xE2, 3, 0, 16, 24, 1};
}

void SimReceiver::Install(std::uint8_t model) {
  WithState([model](SimState& s) {
    s.blocks[kModel] = {model};
    s.blocks[kVersion] = {'1', '.', '2', '3', 0, 0, 0, 0};
    s.blocks[kDestination] = {53};
    s.blocks[kCommon] = DefaultCommon(s.addressBytes);
    // Only one kind of delay block is created, and the delay read and the codec write both depend
    // on the other kind being empty.
    const bool perChannel = model == kModelK20V || model == kModelJ10V || model == kModelK30;
    if (perChannel) {
      s.blocks[Delay(1)] = DelayFor(0);
      s.blocks[Delay(2)] = DelayFor(0);
    } else {
      s.blocks[Delay(0)] = DelayFor(0);
    }
    for (int ch = 1; ch <= 2; ++ch) {
      s.blocks[Rx(ch)] = DefaultRx(ch);
      s.blocks[Rm(ch)] = DefaultRm(ch);
      s.blocks[Meta(ch)] = DefaultMeta(ch);
      s.blocks[ScanResult(ch)] = ClearScanReply(49, 1, {});
      s.blocks[PairingList(ch)] = PairingReply({ch == 1 ? "VOCAL 1" : "VOCAL 2", "SPARE"});
      s.blocks[GNZInformation(ch)] = DefaultGNZInformation();
      s.blocks[SecureKeyStatus(ch)] = {0x00, 0x00};
      s.blocks[GPCHtoTXStatus(ch)] = {0x00, 0x00};
      s.blocks[CodecToTXStatus(ch)] = {0x00, 0x00};
      s.blocks[SearchTXStatus(ch)] = {0x00, 0x00};
    }
  });
  SetStatusForm(400);

  OnReadBlock(kReadModel, 0, kModel);
  OnReadBlock(kReadVersion, 0, kVersion);
  OnReadBlock(kReadDestination, 0, kDestination);
  // No channel check is needed: a channel without a sample has an empty block and is refused.
  // Channel 0 is therefore answered only by models with one delay for the whole unit.
  On(kRead, kReadDelay, -1, [](const SimRequest& r, SimState& s) {
    const Bytes& sample = s.Block(Delay(r.channel));
    return sample.empty() ? SimReply::Nak() : SimReply::Ack(sample);
  });
  On(kRead, kReadStatus, 0, [](const SimRequest&, SimState& s) { return SimReply::Ack(BuildStatus(s)); });

  // Registers a read that answers from a block named by the channel. The handler keeps only the
  // naming function and looks the block up on each request, so it returns the latest write.
  // Emptying a block makes its read refuse.
  auto channelRead = [this](std::uint8_t command, std::string (*block)(int)) {
    On(kRead, command, -1, [block](const SimRequest& r, SimState& s) {
      if (!IsReceiveChannel(r.channel)) return SimReply::Nak();
      const Bytes& reply = s.Block(block(r.channel));
      return reply.empty() ? SimReply::Nak() : SimReply::Ack(reply);
    });
  };
  channelRead(kReadScan, &ScanResult);
  channelRead(kReadSecureKey, &SecureKeyStatus);
  channelRead(kReadPairing, &PairingList);
  channelRead(kReadGNZInfo, &GNZInformation);
  channelRead(kReadGPCHtoTX, &GPCHtoTXStatus);
  channelRead(kReadCodecToTX, &CodecToTXStatus);
  channelRead(kReadSearchTX, &SearchTXStatus);
  On(kRead, kReadTxLock, -1, [](const SimRequest& r, SimState& s) {
    if (!IsReceiveChannel(r.channel)) return SimReply::Nak();
    const Bytes& m = s.Block(Meta(r.channel));
    const std::uint8_t lock =
        static_cast<std::uint8_t>(((m[kMetaOther] & 0x02) ? 1 : 0) | ((m[kMetaOther2] & 0x10) ? 2 : 0));
    return SimReply::Ack({lock});
  });

  for (WriteRule& rule : WriteRules()) {
    // The rule is captured by copy because the table is a temporary that is gone once the loop
    // ends.
    On(kWrite, rule.command, -1, [rule](const SimRequest& r, SimState& s) {
      // Refuses a channel rule outside channels 1 and 2, and a whole-unit rule on either of them:
      // command 18 fails on channel 0 and command 19 on channel 1.
      if (rule.perChannel != IsReceiveChannel(r.channel)) return SimReply::Nak();
      // This must come before apply, which indexes the payload without checking its length.
      if (std::find(rule.sizes.begin(), rule.sizes.end(), r.payload.size()) == rule.sizes.end()) {
        return SimReply::Nak();
      }
      rule.apply(s, r.channel, r.payload);
      return SimReply::Ack({0x00});
    });
  }
}

}  // namespace sim
