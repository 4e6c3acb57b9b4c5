// Feeds arbitrary bytes to the status-recording reader.  Whatever loads must
// save, load again and save to the very same bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "files/CSRDFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CSRDFile file;
  if (!file.LoadFromMemory(data, size, "fuzz")) return 0;
  std::vector<std::uint8_t> first;
  if (!file.SaveToMemory(first)) return 0;  // a header that fails validation

  CSRDFile again;
  if (!again.LoadFromMemory(first.data(), first.size(), "fuzz again")) __builtin_trap();
  if (again.GetDatas().size() != file.GetDatas().size() ||
      again.GetAlerts().size() != file.GetAlerts().size() ||
      again.GetMarks().size() != file.GetMarks().size() ||
      again.GetMarkAlls().size() != file.GetMarkAlls().size()) {
    __builtin_trap();
  }
  std::vector<std::uint8_t> second;
  if (!again.SaveToMemory(second) || second != first) __builtin_trap();
  return 0;
}
