// A façade test's simulated site on its loopback segment: a hub with a
// receiver in its first slot, a stand-alone receiver, a charger and a remote
// unit, and an initialised engine.
#pragma once

#include <memory>
#include <string>

#include "testing/EngineTestBase.h"
#include "testing/SimCharger.h"
#include "testing/SimHub.h"
#include "testing/SimReceiver.h"
#include "testing/SimRemoteUnit.h"

namespace tessaly::testing {

class EngineSiteTest : public EngineTestBase {
 protected:
  void StartDevices() override {
    hub_.SetReceiverFactory([](const std::string& address) -> std::shared_ptr<sim::SimDevice> {
      return std::make_shared<sim::SimReceiver>(address, sim::gnx::kModelK10);
    });
    for (sim::SimDevice* device : std::initializer_list<sim::SimDevice*>{&rx_, &hub_, &qh_, &zsn_}) {
      ASSERT_TRUE(device->Start()) << device->GetAddress();
    }
    mounted_ = &hub_.HostReceiver();
    hub_.SetSlots({{true, mounted_->GetAddress()}});
  }

  sim::SimReceiver rx_{sim::gnx::kModelK20};
  sim::SimHub hub_;
  sim::SimCharger qh_;
  sim::SimRemoteUnit zsn_;
  sim::SimDevice* mounted_ = nullptr;
};

}  // namespace tessaly::testing
