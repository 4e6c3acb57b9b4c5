// Feeds arbitrary bytes to the reader of one custom channel-setting block.
// A block that loads must save as many bytes as it read, and those must load
// to a block that saves the very same bytes again (a GP's enable byte is
// read as a flag, so anything but 1 comes back as 0).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "files/BinaryReader.h"
#include "files/CustomSettingIO.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ctyx::BinaryReader in(data, size);
  ctyx::CustomSettingIO block;
  if (!block.Load(in)) return 0;
  const std::size_t read = in.Position();
  if (block.GetSize() != read) __builtin_trap();

  ctyx::BinaryWriter out;
  if (!block.Save(out)) __builtin_trap();  // a loaded block always passes the save checks
  if (out.Size() != read) __builtin_trap();
  // The header and the TV bands come back byte for byte.
  const std::size_t fixed =
      sizeof(ctyx::tagCpaCustomInfoHeader) + sizeof(ctyx::tagCpaCustomTvBand) * block.GetTvBands().size();
  if (std::memcmp(out.Bytes().data(), data, fixed) != 0) __builtin_trap();

  ctyx::BinaryReader again(out.Bytes());
  ctyx::CustomSettingIO copy;
  if (!copy.Load(again) || !again.AtEnd()) __builtin_trap();
  ctyx::BinaryWriter twice;
  if (!copy.Save(twice) || twice.Bytes() != out.Bytes()) __builtin_trap();
  ctyx::CustomSettingIO assigned;
  assigned = copy;
  ctyx::BinaryWriter thrice;
  if (!assigned.Save(thrice) || thrice.Bytes() != out.Bytes()) __builtin_trap();
  return 0;
}
