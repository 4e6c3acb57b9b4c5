// Feeds arbitrary bytes to the decoders of a receiver's three scan results
// (clear, active and spectrum scan): byte 0 picks the scan and the channel,
// the rest is the payload the simulated receiver answers the query with.
// What a decoder takes must stay within the reply and its own limits.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "devices/comm/tagChannelScanClearScanResult.h"
#include "testing/fuzz/ReceiverQueryHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 4000) return 0;
  fuzzing::ReceiverQueryHarness& harness = fuzzing::ReceiverQueryHarness::Get();
  const ctyx::Channel ch = (data[0] & 0x10) != 0 ? ctyx::CH_2 : ctyx::CH_1;
  const sim::Bytes payload(data + 1, data + size);
  harness.Device().ClearJournal();  // the journal would grow with every input
  harness.Device().SetBlock(sim::SimReceiver::ScanResult(ch), payload);
  ctyx::PollingWorkerGNX& worker = harness.Worker();

  std::uint8_t band = 0;
  std::uint8_t group = 0;
  switch (data[0] % 3) {
    case 0: {
      std::vector<ctyx::tagChannelScanClearScanResult> results;
      bool cancelled = false;
      if (!worker.get_CHANNEL_SCAN_CLEAR_SCAN_Result(ch, band, group, results, cancelled)) return 0;
      if (payload.size() < 4 || payload[0] != 1) __builtin_trap();
      if (results.size() > ctyx::PollingWorkerGNX::kClearScanMaxCount) __builtin_trap();
      if (!results.empty() && (results.size() != payload[3] || cancelled)) __builtin_trap();
      break;
    }
    case 1: {
      std::uint16_t channelNo = 0;
      bool cancelled = false;
      if (!worker.get_CHANNEL_SCAN_ACTIVE_SCAN_Result(ch, band, group, channelNo, cancelled)) return 0;
      if (payload.size() < 5 || payload[0] != 2) __builtin_trap();
      if (cancelled != (channelNo == 0xFFFE)) __builtin_trap();
      break;
    }
    default: {
      std::uint16_t start = 0;
      std::uint16_t end = 0;
      std::vector<std::uint8_t> levels;
      if (!worker.get_CHANNEL_SCAN_SPECTRUM_SCAN_Result(ch, band, group, start, end, levels)) return 0;
      // The levels run from byte 6 up to, not including, the last byte.
      if (payload.size() < 6 || levels.size() != (payload.size() > 6 ? payload.size() - 7 : 0))
        __builtin_trap();
      break;
    }
  }
  return 0;
}
