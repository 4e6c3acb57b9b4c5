// Kept for the document headers that still include it: the region code
// (ctyx::Location) lives with the other shared enumerations in
// devices/model/TyxTypes.h, a receiver's Destination in devices/model/GNXTypes.h.
#pragma once

#include "devices/model/GNXTypes.h"
#include "devices/model/TyxTypes.h"
