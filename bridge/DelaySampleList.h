// The delay samples of a receiver snapshot, in the order the bridge found
// them (channel values 0, 1, 2).
#pragma once

#include <cstdint>

#include "bridge/BridgeExport.h"
#include "bridge/DelaySample.h"
#include "bridge/ManagedList.h"

namespace CorvaneTessalyEngine {

class TESSALY_CLR_API DelaySampleList {
 public:
  std::int32_t get_Count() const { return m_list.Count(); }
  bool IsEmpty() const { return m_list.Count() == 0; }
  // Null for an index out of range.
  DelaySample* Item(std::int32_t index) { return m_list.At(index); }
  const DelaySample* Item(std::int32_t index) const { return m_list.At(index); }
  bool Add(const DelaySample& sample) { return m_list.Append(sample); }

 private:
  ManagedList<DelaySample> m_list;
};

}  // namespace CorvaneTessalyEngine
