// A custom channel setting as the host sees it: a user-defined frequency
// table for one region and destination, with its TV bands and custom groups.
// The workspace's customs carry a name as well (GNF2Custom); lists typed
// SGNXCustom may hold either kind, so the class copies and compares through
// its dynamic type.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "bridge/BridgeExport.h"
#include "bridge/Enumerations.h"
#include "bridge/ManagedList.h"
#include "bridge/ManagedProperty.h"
#include "bridge/SGNXCustomGP.h"
#include "bridge/SGNXCustomTvBand.h"

namespace CorvaneTessalyEngine {

class TESSALY_CLR_API SGNXCustom {
 public:
  SGNXCustom() = default;
  SGNXCustom(bool CustomFlag, TypeOfLocation Location, TypeOfDestination Destination, int CustomType)
      : m_CustomFlag(CustomFlag),
        m_Location(Location),
        m_Destination(Destination),
        m_CustomType(CustomType) {}
  SGNXCustom(const SGNXCustom&) = default;
  SGNXCustom& operator=(const SGNXCustom&) = default;
  virtual ~SGNXCustom() = default;

  TYX_PROPERTY(bool, CustomFlag, false)
  TYX_PROPERTY(TypeOfLocation, Location, TypeOfLocation::Unknown)
  TYX_PROPERTY(TypeOfDestination, Destination, TypeOfDestination::Unknown)
  TYX_PROPERTY(int, CustomType, 0)

  int CountTvBand() const { return m_tvBands.Count(); }
  SGNXCustomTvBand* GetAtTvBand(int index) { return m_tvBands.At(index); }
  const SGNXCustomTvBand* GetAtTvBand(int index) const { return m_tvBands.At(index); }
  bool AddTvBand(bool Enabled, std::uint8_t Guard_Band_Lower, std::uint8_t Guard_Band_Upper) {
    return m_tvBands.Append(SGNXCustomTvBand(Enabled, Guard_Band_Lower, Guard_Band_Upper));
  }

  int CountCustomGP() const { return m_customGPs.Count(); }
  SGNXCustomGP* GetAtCustomGP(int index) { return m_customGPs.At(index); }
  const SGNXCustomGP* GetAtCustomGP(int index) const { return m_customGPs.At(index); }
  bool AddCustomGP(bool Enabled, std::uint8_t Band, std::vector<std::uint16_t> Frequencies) {
    return m_customGPs.Append(SGNXCustomGP(Enabled, Band, std::move(Frequencies)));
  }

  // A copy of the same dynamic type.
  virtual std::unique_ptr<SGNXCustom> Clone() const { return std::make_unique<SGNXCustom>(*this); }
  // Equal dynamic types and fields.
  virtual bool Equals(const SGNXCustom& other) const;
  friend bool operator==(const SGNXCustom& a, const SGNXCustom& b) { return a.Equals(b); }

 protected:
  bool EqualFields(const SGNXCustom& other) const;

 private:
  ManagedList<SGNXCustomTvBand> m_tvBands;
  ManagedList<SGNXCustomGP> m_customGPs;
};

// A list typed SGNXCustom that owns copies of what is added, of whichever kind.
class TESSALY_CLR_API SGNXCustomList {
 public:
  SGNXCustomList() = default;
  SGNXCustomList(const SGNXCustomList& other);
  SGNXCustomList& operator=(const SGNXCustomList& other);
  SGNXCustomList(SGNXCustomList&&) noexcept = default;
  SGNXCustomList& operator=(SGNXCustomList&&) noexcept = default;

  int Count() const { return static_cast<int>(m_items.size()); }
  SGNXCustom* At(int index) {
    return InRange(index) ? m_items[static_cast<std::size_t>(index)].get() : nullptr;
  }
  const SGNXCustom* At(int index) const {
    return InRange(index) ? m_items[static_cast<std::size_t>(index)].get() : nullptr;
  }
  bool Append(const SGNXCustom& custom) {
    m_items.push_back(custom.Clone());
    return true;
  }

  bool operator==(const SGNXCustomList& other) const;

 private:
  bool InRange(int index) const { return index >= 0 && static_cast<std::size_t>(index) < m_items.size(); }

  std::vector<std::unique_ptr<SGNXCustom>> m_items;
};

}  // namespace CorvaneTessalyEngine
