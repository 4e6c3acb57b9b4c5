// Feeds arbitrary bytes to the TCP exchange as what a device sends back to
// one read request.  The bytes after byte 0 are the device's byte stream,
// sent in up to eight pieces (byte 0 says how many) over a loopback
// connection, after which the device ends the connection.  The exchange must
// assemble frames within its buffer, pass over frames that answer another
// request, hand over a payload the reply holds, and leave the caller's
// buffer alone when nothing answered.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "devices/comm/CommandHelper.h"
#include "devices/model/CTyxBuffer.h"
#include "foundation/TCPSocket.h"
#include "foundation/platform/Socket.h"
#include "testing/LoopbackTestAddress.h"

namespace {

constexpr std::uint8_t kUnit = 1;
constexpr std::uint8_t kCommand = 16;
constexpr std::uint32_t kTimeoutMs = 2;

// The device side: accepts one connection per input, reads the request,
// sends the input's stream and closes.
class Device {
 public:
  static Device& Get() {
    if (instance_ == nullptr) {
      instance_ = new Device();
      std::atexit([] {
        delete instance_;
        instance_ = nullptr;
      });
    }
    return *instance_;
  }

  std::string Address() const { return address_; }
  std::uint16_t Port() const { return port_; }

  void Serve(const std::uint8_t* data, std::size_t size, int pieces) {
    std::lock_guard<std::mutex> lock(mutex_);
    stream_.assign(data, data + size);
    pieces_ = pieces;
    done_ = false;
    ready_ = true;
    changed_.notify_all();
  }
  void WaitDone() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return done_; });
  }

 private:
  Device() : address_(tessaly::testing::OwnLoopbackAddress()) {
    tyxglib::SetLoopbackOnly(true);
    if (listener_.Create(tyxglib::SocketKind::kTcp) != 0 || listener_.SetReuseAddress() != 0 ||
        listener_.Bind({tyxglib::InetAddr(address_.c_str()), 0}) != 0 || listener_.Listen(4) != 0) {
      std::abort();
    }
    tyxglib::SocketAddress local;
    if (listener_.LocalAddress(local) != 0) std::abort();
    port_ = local.port;
    thread_ = std::thread([this] { Run(); });
  }
  ~Device() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
      changed_.notify_all();
    }
    listener_.Shutdown();
    thread_.join();
  }

  void Run() {
    for (;;) {
      std::vector<std::uint8_t> stream;
      int pieces = 1;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return ready_ || stopping_; });
        if (stopping_) return;
        ready_ = false;
        stream.swap(stream_);
        pieces = pieces_;
      }
      ServeOne(stream, pieces);
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
      changed_.notify_all();
    }
  }
  void ServeOne(const std::vector<std::uint8_t>& stream, int pieces) {
    bool ready = false;
    if (listener_.WaitReadable(2000, ready) != 0 || !ready) return;
    tyxglib::Socket peer;
    if (listener_.Accept(peer) != 0) return;
    std::uint8_t request[10];
    std::size_t got = 0;
    while (got < sizeof request) {
      std::size_t n = 0;
      if (peer.WaitReadable(2000, ready) != 0 || !ready) return;
      if (peer.Receive(request + got, sizeof request - got, n) != 0 || n == 0) return;
      got += n;
    }
    const std::size_t step = stream.size() / static_cast<std::size_t>(pieces) + 1;
    for (std::size_t at = 0; at < stream.size(); at += step) {
      if (peer.Send(stream.data() + at, std::min(step, stream.size() - at)) != 0) break;
    }
    peer.Shutdown();
  }

  const std::string address_;
  std::uint16_t port_ = 0;
  tyxglib::Socket listener_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::uint8_t> stream_;
  int pieces_ = 1;
  bool ready_ = false;
  bool done_ = true;
  bool stopping_ = false;
  inline static Device* instance_ = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 16384) return 0;
  Device& device = Device::Get();
  device.Serve(data + 1, size - 1, 1 + (data[0] & 7));

  tyxglib::TCPSocket socket;
  socket.SetConnectTimeout(1000);
  if (!socket.Open(device.Address().c_str(), device.Port(), kTimeoutMs)) std::abort();
  static const std::uint8_t kUntouched[2] = {0xEE, 0xEF};
  ctyx::CTyxBuffer reply;
  reply.Set(kUntouched, sizeof kUntouched);
  bool acknowledged = false;
  const bool answered = CommandHelper::SendReadCommand(socket, 0, kCommand, kUnit, acknowledged, reply, 8, 0);
  if (answered) {
    const std::uint32_t received = socket.GetReceivedCount();
    const std::uint8_t* frame = socket.GetReceiveBuffer();
    // The reply handed over echoes the request, or is too short to tell.
    if (received > 4 && (frame[0] != kUnit || frame[4] != kCommand)) __builtin_trap();
    if (received > tyxglib::TCPSocket::kBufferSize) __builtin_trap();
    const std::uint32_t most =
        received > CommandHelper::kFrameOverhead ? received - CommandHelper::kFrameOverhead : 0;
    if (reply.GetSize() > most) __builtin_trap();
    if (reply.GetSize() > 0 &&
        std::memcmp(reply.GetData(), frame + CommandHelper::kHeaderSize, reply.GetSize()) != 0)
      __builtin_trap();
  } else if (acknowledged || reply.GetSize() != sizeof kUntouched ||
             std::memcmp(reply.GetData(), kUntouched, sizeof kUntouched) != 0) {
    __builtin_trap();
  }
  socket.Close();
  device.WaitDone();
  return 0;
}
