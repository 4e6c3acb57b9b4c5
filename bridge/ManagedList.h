// The storage behind the host's list classes, which name their members as
// the host knows them (Count, Item, GetAt..., Add...): an element is reached
// by pointer, so changing it changes the list, and an index out of range
// gives a null pointer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace CorvaneTessalyEngine {

template <typename T>
class ManagedList {
 public:
  std::int32_t Count() const { return static_cast<std::int32_t>(m_items.size()); }
  T* At(std::int32_t index) { return InRange(index) ? &m_items[static_cast<std::size_t>(index)] : nullptr; }
  const T* At(std::int32_t index) const {
    return InRange(index) ? &m_items[static_cast<std::size_t>(index)] : nullptr;
  }
  bool Append(T item) {
    m_items.push_back(std::move(item));
    return true;
  }
  const std::vector<T>& Items() const { return m_items; }
  void Reserve(std::int32_t count) {
    if (count > 0) m_items.reserve(static_cast<std::size_t>(count));
  }

  bool operator==(const ManagedList&) const = default;

 private:
  bool InRange(std::int32_t index) const {
    return index >= 0 && static_cast<std::size_t>(index) < m_items.size();
  }

  std::vector<T> m_items;
};

}  // namespace CorvaneTessalyEngine
