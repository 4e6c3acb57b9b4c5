// Feeds arbitrary bytes to the scan-data file reader.  Whatever loads and
// passes the save checks must load again and save to the very same bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "files/CSCDATFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CSCDATFile file;
  if (!file.LoadFromMemory(data, size, "fuzz")) return 0;
  std::vector<std::uint8_t> first;
  if (!file.SaveToMemory(file.GetLocation(), first)) return 0;  // N_SCAN other than 1, or no points

  CSCDATFile again;
  if (!again.LoadFromMemory(first.data(), first.size(), "fuzz again")) __builtin_trap();
  if (again.GetScanData().size() != file.GetScanData().size()) __builtin_trap();
  std::vector<std::uint8_t> second;
  if (!again.SaveToMemory(again.GetLocation(), second) || second != first) __builtin_trap();
  return 0;
}
