// The base of the host's device snapshots: what every kind of device has.
// GetDevice hands out one of the four kinds below it, told apart by
// get_Type().
#pragma once

#include <cstdint>
#include <string>

#include "bridge/BridgeExport.h"
#include "bridge/Enumerations.h"
#include "bridge/ManagedProperty.h"

namespace CorvaneTessalyEngine {

class TESSALY_CLR_API TyxDevice {
 public:
  explicit TyxDevice(TypeOfDevice type) : m_Type(type) {}
  TyxDevice(const TyxDevice&) = default;
  TyxDevice& operator=(const TyxDevice&) = default;
  virtual ~TyxDevice();

  TypeOfDevice get_Type() const { return m_Type; }
  TYX_PROPERTY(std::uint32_t, Handle, 0)
  TYX_PROPERTY(std::string, IPAddress, {})
  TYX_PROPERTY(bool, Alive, false)
  TYX_PROPERTY(bool, Available, true)
  TYX_PROPERTY(TypeOfModel, Model, TypeOfModel::Unknown)
  TYX_PROPERTY(std::string, SystemVersion, {})

 private:
  TypeOfDevice m_Type;
};

}  // namespace CorvaneTessalyEngine
