// Symbol visibility of the engine library: everything is hidden unless a
// class or function is marked TESSALY_API.
#pragma once

#define TESSALY_API __attribute__((visibility("default")))
