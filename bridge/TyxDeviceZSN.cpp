/*
 * Defines the remote-unit snapshot's destructor once, outside the header.
 */
#include "bridge/TyxDeviceZSN.h"

namespace CorvaneTessalyEngine {

TyxDeviceZSN::~TyxDeviceZSN() = default;

}  // namespace CorvaneTessalyEngine
