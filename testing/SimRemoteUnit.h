// The remote-unit personality of the simulated device: its 20-byte version
// read (package version in 4 bytes, main CPU and RM CPU versions in 8 bytes
// each, NUL-padded) and its 16-byte status, the unit's name.  A remote unit
// takes no setting writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "testing/SimDevice.h"

namespace sim {

class SimRemoteUnit : public SimDevice {
 public:
  static constexpr std::uint8_t kReadVersion = 2;
  static constexpr std::uint8_t kReadStatus = 16;
  static constexpr std::size_t kVersionSize = 20;
  static constexpr std::size_t kStatusSize = 16;

  // Named "ZSN-10", versions "1.00", "2.10" and "3.20".
  SimRemoteUnit();
  explicit SimRemoteUnit(std::string address);

  void SetName(const std::string& name);  // 16 bytes, blank-padded
  void SetVersions(const std::string& package, const std::string& mainCPU, const std::string& rmCPU);
  // The blocks the reads answer with; a test may give them another size.
  void SetStatus(Bytes status) { SetBlock("status", std::move(status)); }
  void SetVersionBlock(Bytes version) { SetBlock("version", std::move(version)); }

 private:
  void Install();
};

}  // namespace sim
