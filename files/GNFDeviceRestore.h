// Device objects rebuilt from version-3 workspace records, the reverse of
// the records' builders: what a restored workspace brings back.  Raw status
// bytes that no record field carries are 0.
#pragma once

#include <memory>

#include "files/GNFRecords.h"

class CGNF3File;

namespace ctyx {

class CDeviceGNX;
class CDeviceQH;
class CDeviceZQ;
class CDeviceZSN;

class GNFDeviceRestore {
 public:
  // A receiver (top-level or mounted) from its record; it is not alive until polled.
  static std::unique_ptr<CDeviceGNX> CreateGNX(const tagDIOPropGNX3& record);
  static std::unique_ptr<CDeviceZSN> CreateZSN(const tagGNF2ZSN& record);
  // A hub with three slots: each slot whose byte names a receiver record of
  // the workspace gets a mounted receiver of that record's model and address
  // (with a fresh handle), which takes the state of the first mounted
  // receiver record (SUB_FLAG 1) of that address when there is one.
  static std::unique_ptr<CDeviceZQ> CreateZQ(const CGNF3File& workspace, const tagDIOPropZQ& record);
  static std::unique_ptr<CDeviceQH> CreateQH(const tagDIOPropQH& record);
};

}  // namespace ctyx
