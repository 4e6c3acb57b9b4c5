/*
 * Compares and copies custom settings that may be of a derived class behind a base pointer.
 * Equality asks for the same dynamic type before it looks at the fields, and a copied list clones
 * each element, so two lists never share one.
 */
#include "bridge/SGNXCustom.h"

#include <typeinfo>

namespace CorvaneTessalyEngine {

bool SGNXCustom::Equals(const SGNXCustom& other) const {
  // Without the type test, a derived object could equal a plain one although its extra fields were
  // not compared.
  return typeid(*this) == typeid(other) && EqualFields(other);
}

bool SGNXCustom::EqualFields(const SGNXCustom& other) const {
  return m_CustomFlag == other.m_CustomFlag && m_Location == other.m_Location &&
         m_Destination == other.m_Destination && m_CustomType == other.m_CustomType &&
         m_tvBands == other.m_tvBands && m_customGPs == other.m_customGPs;
}

SGNXCustomList::SGNXCustomList(const SGNXCustomList& other) {
  m_items.reserve(other.m_items.size());
  for (const auto& item : other.m_items) m_items.push_back(item->Clone());
}

SGNXCustomList& SGNXCustomList::operator=(const SGNXCustomList& other) {
  if (this != &other) {
    // The copy is made before anything changes, so a clone that throws leaves the old items in
    // place.
    SGNXCustomList copy(other);
    m_items.swap(copy.m_items);
  }
  return *this;
}

bool SGNXCustomList::operator==(const SGNXCustomList& other) const {
  if (m_items.size() != other.m_items.size()) return false;
  for (std::size_t i = 0; i < m_items.size(); ++i) {
    // Compares the objects, as the pointers of a list and its copy always differ.
    if (!(*m_items[i] == *other.m_items[i])) return false;
  }
  return true;
}

}  // namespace CorvaneTessalyEngine
