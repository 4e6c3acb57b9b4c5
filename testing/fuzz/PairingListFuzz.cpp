// Feeds arbitrary bytes to the decoder of a receiver's pairing list: byte 0
// picks the channel, the rest is the payload the simulated receiver answers
// the query with.  A list taken must hold as many names as its count byte
// says, each a NUL-free text of at most 16 characters.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "testing/fuzz/ReceiverQueryHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 4000) return 0;
  fuzzing::ReceiverQueryHarness& harness = fuzzing::ReceiverQueryHarness::Get();
  const ctyx::Channel ch = (data[0] & 1) != 0 ? ctyx::CH_2 : ctyx::CH_1;
  const sim::Bytes payload(data + 1, data + size);
  harness.Device().ClearJournal();  // the journal would grow with every input
  harness.Device().SetBlock(sim::SimReceiver::PairingList(ch), payload);

  std::vector<std::string> names;
  if (!harness.Worker().get_PAIRING_LIST(ch, names)) return 0;
  if (payload.empty() || names.size() != payload[0]) __builtin_trap();
  if (payload.size() < 1 + 16 * names.size()) __builtin_trap();
  for (const std::string& name : names) {
    if (name.size() > ctyx::PollingWorkerGNX::kPairingNameSize || name.find('\0') != std::string::npos)
      __builtin_trap();
  }
  return 0;
}
