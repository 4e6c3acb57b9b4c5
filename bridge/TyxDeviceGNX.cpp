/*
 * Defines the receiver snapshot's destructor once, outside the header.
 */
#include "bridge/TyxDeviceGNX.h"

namespace CorvaneTessalyEngine {

TyxDeviceGNX::~TyxDeviceGNX() = default;

}  // namespace CorvaneTessalyEngine
