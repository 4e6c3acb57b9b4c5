// A custom channel setting of a workspace: an SGNXCustom with its name.
#pragma once

#include <memory>
#include <string>
#include <typeinfo>

#include "bridge/BridgeExport.h"
#include "bridge/SGNXCustom.h"

namespace CorvaneTessalyEngine {

// Adds a name to SGNXCustom while keeping its polymorphic copy and comparison. Clone returns a
// full GNF2Custom, name included, through a base pointer.
class TESSALY_CLR_API GNF2Custom : public SGNXCustom {
 public:
  GNF2Custom() = default;
  GNF2Custom(bool CustomFlag, std::string CustomName, TypeOfLocation Location, TypeOfDestination Destination,
             int CustomType)
      : SGNXCustom(CustomFlag, Location, Destination, CustomType), m_CustomName(std::move(CustomName)) {}

  TYX_PROPERTY(std::string, CustomName, {})

  std::unique_ptr<SGNXCustom> Clone() const override { return std::make_unique<GNF2Custom>(*this); }
  bool Equals(const SGNXCustom& other) const override {
    // The exact type test comes first because the static_cast below is valid only after it. An
    // object of a further derived class, or a plain SGNXCustom, compares unequal.
    return typeid(other) == typeid(GNF2Custom) && EqualFields(other) &&
           m_CustomName == static_cast<const GNF2Custom&>(other).m_CustomName;
  }
  friend bool operator==(const GNF2Custom& a, const GNF2Custom& b) { return a.Equals(b); }
};

}  // namespace CorvaneTessalyEngine
