/*
 * Defines the charger snapshot's destructor once, outside the header.
 */
#include "bridge/TyxDeviceQH.h"

namespace CorvaneTessalyEngine {

TyxDeviceQH::~TyxDeviceQH() = default;

}  // namespace CorvaneTessalyEngine
