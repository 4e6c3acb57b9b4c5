// An offline change of a stored hub's common status.
#pragma once

#include "core/dataaccess/DaCommandDeviceDataSet.h"

namespace ctyx {

class DaCommandZQDataSet : public DaCommandDeviceDataSet {
 public:
  using DaCommandDeviceDataSet::DaCommandDeviceDataSet;
};

}  // namespace ctyx
