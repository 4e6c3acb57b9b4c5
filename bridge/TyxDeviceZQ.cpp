/*
 * Stores a hub's receivers in slot order and hands out plain pointers to them, which the hub keeps
 * owning.
 */
#include "bridge/TyxDeviceZQ.h"

#include <cstddef>
#include <utility>

namespace CorvaneTessalyEngine {

TyxDeviceZQ::~TyxDeviceZQ() = default;

TyxDeviceGNX* TyxDeviceZQ::GetAtReceiver(std::int32_t index) {
  // The sign test must precede the cast, which would turn -1 into a huge index.
  return index >= 0 && index < get_ReceiverCount() ? m_receivers[static_cast<std::size_t>(index)].get()
                                                   : nullptr;
}

const TyxDeviceGNX* TyxDeviceZQ::GetAtReceiver(std::int32_t index) const {
  return index >= 0 && index < get_ReceiverCount() ? m_receivers[static_cast<std::size_t>(index)].get()
                                                   : nullptr;
}

bool TyxDeviceZQ::Add(std::unique_ptr<TyxDeviceGNX> receiver) {
  // The new slot's index is the previous count.
  m_receivers.push_back(std::move(receiver));
  return true;
}

}  // namespace CorvaneTessalyEngine
