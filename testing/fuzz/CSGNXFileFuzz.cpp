// Feeds arbitrary bytes to the single-device setting file readers.  The first
// byte picks the reader (receiver of either form, old receiver form only,
// transmitter, hub); the rest is the file.  Whatever loads must save, load
// again and save to the very same bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "files/CSGNX2File.h"
#include "files/CSGNX3File.h"
#include "files/CSGNZFile.h"
#include "files/CSZQFile.h"

namespace {

template <class File, class LoadFn>
void RoundTrip(const std::uint8_t* data, std::size_t size, LoadFn load) {
  File file;
  if (!load(file, data, size)) return;
  std::vector<std::uint8_t> first;
  if (!file.SaveToMemory(first)) __builtin_trap();  // a loaded file always passes the save checks
  File again;
  if (!load(again, first.data(), first.size())) __builtin_trap();
  std::vector<std::uint8_t> second;
  if (!again.SaveToMemory(second) || second != first) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t kind = data[0] % 4;
  ++data;
  --size;
  switch (kind) {
    case 0:
      RoundTrip<ctyx::CSGNX3File>(data, size, [](ctyx::CSGNX3File& f, const std::uint8_t* d, std::size_t n) {
        return f.LoadExFromMemory(d, n, "fuzz");
      });
      break;
    case 1:
      RoundTrip<ctyx::CSGNX2File>(data, size, [](ctyx::CSGNX2File& f, const std::uint8_t* d, std::size_t n) {
        return f.LoadFromMemory(d, n, "fuzz");
      });
      break;
    case 2:
      RoundTrip<ctyx::CSGNZFile>(data, size, [](ctyx::CSGNZFile& f, const std::uint8_t* d, std::size_t n) {
        return f.LoadFromMemory(d, n, "fuzz");
      });
      break;
    default:
      RoundTrip<ctyx::CSZQFile>(data, size, [](ctyx::CSZQFile& f, const std::uint8_t* d, std::size_t n) {
        return f.LoadFromMemory(d, n, "fuzz");
      });
      break;
  }
  return 0;
}
