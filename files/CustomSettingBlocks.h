// The custom setting blocks that channel-plan, workspace and receiver setting
// files own, as the list of pointers their GetCUSTOMs gives.
#pragma once

#include <cstdint>
#include <vector>

#include "files/CustomSettingIO.h"

namespace ctyx {

class BinaryReader;
class BinaryWriter;

class CustomSettingBlocks {
 public:
  using List = std::vector<CustomSettingIO*>;

  // Copies of every block; when an allocation fails nothing is kept and the
  // exception goes on.
  static List Copy(const List& list);
  // Deletes the blocks and empties the list.
  static void Free(List& list);
  // Appends count blocks.  Blocks vary in size: each is created only once the
  // previous one was read, so a corrupt count ends at the end of the file, not
  // in an allocation.  False when one fails; those read stay in the list.
  static bool Load(BinaryReader& in, std::uint32_t count, List& list);
  static bool Save(BinaryWriter& out, const List& list);
};

}  // namespace ctyx
