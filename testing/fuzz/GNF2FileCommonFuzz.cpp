// Feeds arbitrary bytes to the workspace common-block reader: the first byte
// is the part count (N_COMMON), the rest the section.  Whatever loads with all
// four parts must save and load again to the very same bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "files/BinaryReader.h"
#include "files/GNF2FileCommon.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint32_t n = data[0] == 0xFF ? 0xFFFFFFFFu : data[0] % 6;
  ctyx::GNF2FileCommon common;
  ctyx::BinaryReader in(data + 1, size - 1);
  if (!common.Load(in, n) || n != 4) return 0;

  ctyx::BinaryWriter first;
  if (!common.Save(first, 4) || first.Size() != common.CalcIOSize(4)) __builtin_trap();
  ctyx::GNF2FileCommon again;
  ctyx::BinaryReader in2(first.Bytes());
  if (!again.Load(in2, 4) || !in2.AtEnd()) __builtin_trap();
  ctyx::BinaryWriter second;
  if (!again.Save(second, 4) || second.Bytes() != first.Bytes()) __builtin_trap();
  return 0;
}
