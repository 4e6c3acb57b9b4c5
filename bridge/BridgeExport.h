// Symbol visibility of the bridge library: its public classes and its one C
// export are marked TESSALY_CLR_API; everything else stays hidden.
#pragma once

#define TESSALY_CLR_API __attribute__((visibility("default")))
