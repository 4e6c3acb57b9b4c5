// Feeds arbitrary bytes to the restore of workspace records into device
// objects.  Byte 0 picks the kind (receiver, remote unit, hub, charger); the
// rest is the record (cut or padded with zeros to its size), for a hub
// followed by up to three receiver records that its slot bytes can name.
// A restored device written back by the workspace's builders and restored
// again must give the very same records: the restore and the builders agree
// on every field once the builders have normalised it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "devices/model/CDeviceGNX.h"
#include "devices/model/CDeviceQH.h"
#include "devices/model/CDeviceZQ.h"
#include "devices/model/CDeviceZSN.h"
#include "files/CGNF3File.h"
#include "files/GNFDeviceRestore.h"

namespace {

using ctyx::GNFDeviceRestore;

template <class Record>
Record Take(const std::uint8_t*& data, std::size_t& size) {
  Record record{};
  const std::size_t n = std::min(size, sizeof record);
  std::memcpy(&record, data, n);
  data += n;
  size -= n;
  return record;
}

template <class Record>
bool Same(const std::vector<Record*>& a, const std::vector<Record*>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::memcmp(a[i], b[i], sizeof(Record)) != 0) return false;
  }
  return true;
}

// Restores every record of one kind of `from` and builds them into a new workspace.
std::unique_ptr<CGNF3File> Rebuild(const CGNF3File& from, int kind) {
  auto to = std::make_unique<CGNF3File>();
  switch (kind) {
    case 0:
      for (const auto* r : from.GetGNX3s())
        to->AddGNX(*GNFDeviceRestore::CreateGNX(*r), r->Common.SUB_FLAG == 1);
      break;
    case 1:
      for (const auto* r : from.GetZSNs()) to->AddZSN(*GNFDeviceRestore::CreateZSN(*r));
      break;
    case 2:
      for (const auto* r : from.GetZQs()) to->AddZQ(*GNFDeviceRestore::CreateZQ(from, *r));
      break;
    default:
      for (const auto* r : from.GetQHs()) to->AddQH(*GNFDeviceRestore::CreateQH(*r));
      break;
  }
  return to;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 4096) return 0;
  const int kind = data[0] % 4;
  ++data;
  --size;

  // The records as a first build from devices restored from the input.
  CGNF3File first;
  switch (kind) {
    case 0: {
      const auto record = Take<ctyx::tagDIOPropGNX3>(data, size);
      first.AddGNX(*GNFDeviceRestore::CreateGNX(record), record.Common.SUB_FLAG == 1);
      break;
    }
    case 1:
      first.AddZSN(*GNFDeviceRestore::CreateZSN(Take<ctyx::tagGNF2ZSN>(data, size)));
      break;
    case 2: {
      const auto hub = Take<ctyx::tagDIOPropZQ>(data, size);
      CGNF3File receivers;
      for (int i = 0; i < 3 && size > 0; ++i) {
        const auto record = Take<ctyx::tagDIOPropGNX3>(data, size);
        receivers.AddGNX(*GNFDeviceRestore::CreateGNX(record), record.Common.SUB_FLAG == 1);
      }
      std::unique_ptr<ctyx::CDeviceZQ> restored = GNFDeviceRestore::CreateZQ(receivers, hub);
      if (restored->GetSlotCount() != 3) __builtin_trap();
      // Two slots naming one address are written as two records of which
      // only the first is named; the second's fields cannot come back.
      std::vector<std::string> addresses;
      for (int i = 0; i < 3; ++i) {
        if (const ctyx::CDeviceGNX* r = restored->GetMountedReceiver(i))
          addresses.push_back(r->GetIPAddress());
      }
      std::sort(addresses.begin(), addresses.end());
      if (std::adjacent_find(addresses.begin(), addresses.end()) != addresses.end()) return 0;
      first.AddZQ(*restored);
      break;
    }
    default:
      first.AddQH(*GNFDeviceRestore::CreateQH(Take<ctyx::tagDIOPropQH>(data, size)));
      break;
  }

  const std::unique_ptr<CGNF3File> second = Rebuild(first, kind);
  if (!Same(first.GetGNX3s(), second->GetGNX3s()) || !Same(first.GetZSNs(), second->GetZSNs()) ||
      !Same(first.GetZQs(), second->GetZQs()) || !Same(first.GetQHs(), second->GetQHs())) {
    __builtin_trap();
  }
  return 0;
}
