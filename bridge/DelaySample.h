// One delay sample of a receiver snapshot: the sampling frequencies and the
// delays in milliseconds of one channel value (0 for the whole device).
#pragma once

#include "bridge/BridgeExport.h"
#include "bridge/Enumerations.h"
#include "bridge/ManagedProperty.h"

namespace CorvaneTessalyEngine {

class TESSALY_CLR_API DelaySample {
 public:
  TYX_PROPERTY(TypeOfChannel, Channel, TypeOfChannel::CH_Unspecified)
  TYX_PROPERTY(TypeOfSamplingFrequency, DigitalSamplingFrequency, TypeOfSamplingFrequency::Unknown)
  TYX_PROPERTY(TypeOfSamplingFrequency, AnalogSamplingFrequency, TypeOfSamplingFrequency::Unknown)
  TYX_PROPERTY(float, DigitalDelayMilliSecond, 0.0f)
  TYX_PROPERTY(float, AnalogDelayMilliSecond, 0.0f)
};

}  // namespace CorvaneTessalyEngine
