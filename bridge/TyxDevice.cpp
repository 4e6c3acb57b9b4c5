#include "bridge/TyxDevice.h"

namespace CorvaneTessalyEngine {

// Out of line, so the class's type information lives in the bridge library.
TyxDevice::~TyxDevice() = default;

}  // namespace CorvaneTessalyEngine
