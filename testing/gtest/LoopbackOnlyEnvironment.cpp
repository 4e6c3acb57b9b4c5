// Linked into every test binary: no test may send a packet off this machine.
// A test that builds its own network namespaces lifts the guard for itself.
#include <gtest/gtest.h>

#include "foundation/platform/Socket.h"

namespace {

class LoopbackOnlyEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { tyxglib::SetLoopbackOnly(true); }
};

const auto* const kRegistered = ::testing::AddGlobalTestEnvironment(new LoopbackOnlyEnvironment);

}  // namespace
