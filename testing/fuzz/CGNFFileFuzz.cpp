// Feeds arbitrary bytes to the workspace reader of both versions.  Whatever
// loads must save (unless its COMMON part count is not 4, which saving
// refuses), load again and save to the very same bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "files/CGNF3File.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CGNF3File file;
  if (!file.LoadExFromMemory(data, size, "fuzz")) return 0;
  std::vector<std::uint8_t> first;
  if (!file.SaveToMemory(first)) {
    if (file.GetHeader().N_COMMON != 4) return 0;
    __builtin_trap();  // every other count of a loaded object agrees with its list
  }

  CGNF3File again;
  if (!again.LoadExFromMemory(first.data(), first.size(), "fuzz again")) __builtin_trap();
  if (again.GetGNX3s().size() != file.GetGNX3s().size() || again.GetQHs().size() != file.GetQHs().size() ||
      again.GetCUSTOMs().size() != file.GetCUSTOMs().size() ||
      again.GetZQs().size() != file.GetZQs().size()) {
    __builtin_trap();
  }
  std::vector<std::uint8_t> second;
  if (!again.SaveToMemory(second) || second != first) __builtin_trap();
  return 0;
}
