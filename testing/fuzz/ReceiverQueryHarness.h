// A receiver worker connected to a simulated receiver, for fuzz targets that
// feed arbitrary bytes to the decoders of query replies.  Each input becomes
// the payload the simulator answers a query with; the worker runs the query
// over the real exchange and decodes the reply on the calling thread.
//
// Built on the first input and ended by an exit handler, so that its
// threads stop before anything they use is destroyed.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "devices/comm/CPollingConfig.h"
#include "devices/comm/PollerCallback.h"
#include "devices/comm/PollingTimings.h"
#include "devices/comm/PollingWorkerGNX.h"
#include "devices/model/CTyxDevice.h"
#include "foundation/platform/Socket.h"
#include "testing/SimReceiver.h"

namespace fuzzing {

class ReceiverQueryHarness : public ctyx::PollerCallback {
 public:
  static ReceiverQueryHarness& Get() {
    if (instance_ == nullptr) {
      instance_ = new ReceiverQueryHarness();
      std::atexit([] {
        delete instance_;
        instance_ = nullptr;
      });
    }
    return *instance_;
  }

  sim::SimReceiver& Device() { return *receiver_; }
  ctyx::PollingWorkerGNX& Worker() { return *worker_; }

  void OnPollerNotifyFirstPolling(ctyx::CTyxDevice*) override {}
  void OnPollerNotifyDeviceInfo(ctyx::CTyxDevice*, std::uint32_t, const tyxglib::DateTime&, bool) override {}
  void OnPollerNotifyDeadOrAlive(ctyx::CTyxDevice*, bool, const tyxglib::DateTime&, bool) override {}
  void OnPollerNotifyRFValue(ctyx::CTyxDevice*, ctyx::Channel, const std::int64_t*, int,
                             const ctyx::tagLogSRDataV5*) override {}

 private:
  ReceiverQueryHarness() {
    tyxglib::SetLoopbackOnly(true);
    ctyx::PollingTimings timings = ctyx::PollingTimings::Defaults();
    timings.commandWaitMs = 2000;
    timings.pauseAfterCommandMs = 0;  // one query per input, back to back
    ctyx::PollingTimings::Set(timings);
    // One poll an hour: the worker's own reads stay out of the way.
    ctyx::CPollingConfig::GetInstance().Set(ctyx::DT_GNX, ctyx::CDevicePollingSetting(3600, 3600000, 500, 0));
    receiver_ = std::make_unique<sim::SimReceiver>();
    if (!receiver_->Start()) std::abort();
    device_ =
        ctyx::CTyxDevice::CreateDevice(ctyx::DT_GNX, ctyx::Model::GNX_K10, receiver_->GetAddress().c_str());
    device_->SetHandle(1);
    worker_ = std::make_unique<ctyx::PollingWorkerGNX>(device_.get());
    if (!worker_->Start(this)) std::abort();
  }
  ~ReceiverQueryHarness() override {
    worker_.reset();
    receiver_.reset();
  }

  inline static ReceiverQueryHarness* instance_ = nullptr;
  std::unique_ptr<sim::SimReceiver> receiver_;
  std::unique_ptr<ctyx::CTyxDevice> device_;
  std::unique_ptr<ctyx::PollingWorkerGNX> worker_;
};

}  // namespace fuzzing
