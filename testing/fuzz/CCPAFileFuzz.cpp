// Feeds arbitrary bytes to the channel-plan file reader.  Whatever loads must
// save, load again and save to the very same bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "files/CCPAFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CCPAFile file;
  if (!file.LoadFromMemory(data, size, "fuzz")) return 0;
  std::vector<std::uint8_t> first;
  if (!file.SaveToMemory(first)) __builtin_trap();  // a loaded block always agrees with its counts

  CCPAFile again;
  if (!again.LoadFromMemory(first.data(), first.size(), "fuzz again")) __builtin_trap();
  if (again.GetCUSTOMs().size() != file.GetCUSTOMs().size() ||
      again.GetTargetBands().size() != file.GetTargetBands().size() ||
      again.GetUserDefineInfos().size() != file.GetUserDefineInfos().size()) {
    __builtin_trap();
  }
  std::vector<std::uint8_t> second;
  if (!again.SaveToMemory(second) || second != first) __builtin_trap();
  return 0;
}
