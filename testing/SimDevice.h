// A simulated device on this machine's loopback network.
//
// It listens on its own address 127.a.b.c on the real ports of its kind: the
// UDP discovery/connection port and the TCP port of polls and commands.  It
// answers each request frame with one reply frame chosen by a table of
// handlers keyed by (unit, direction, command, channel); the handlers read and
// change the device's state (named byte blocks), so a personality (receiver,
// hub, charger, remote unit) is a set of handlers and blocks.  Faults are
// applied per request by rules (SimFaults.h), and every request is written to
// a journal that tests assert on.
//
// One thread per device serves its sockets.  Handlers run on that thread
// with the device's lock held: they must not call back into the device.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "foundation/platform/Socket.h"
#include "testing/SimFaults.h"
#include "testing/SimFrame.h"

namespace sim {

// Device kinds, numbered as the engine's DeviceType.
enum class SimKind { kReceiver = 0, kRemote = 1, kHub = 2, kCharger = 3 };

struct SimKindInfo {
  std::uint8_t unit;
  std::uint16_t udpPort;
  std::uint16_t tcpPort;
  const char* name;
};
const SimKindInfo& InfoOf(SimKind kind);

// What a handler answers.
struct SimReply {
  bool answer = true;  // false: stay silent
  bool acknowledge = true;
  Bytes payload;

  static SimReply Ack(Bytes payload = {0x00}) { return {true, true, std::move(payload)}; }
  static SimReply Nak(Bytes payload = {0x00}) { return {true, false, std::move(payload)}; }
  static SimReply Silent() { return {false, false, {}}; }
};

// The device's state: named byte blocks that handlers read and change.
struct SimState {
  std::string address;
  std::uint8_t addressBytes[4] = {};
  std::map<std::string, Bytes> blocks;
  // A pre-connection request has been acknowledged.
  bool preConnected = false;

  Bytes& Block(const std::string& name) { return blocks[name]; }
  // Copies bytes into a block at an offset, growing it as needed.
  void Patch(const std::string& name, std::size_t offset, const Bytes& bytes);
};

enum class SimEvent { kRequest, kConnect, kDisconnect, kGarbage };

struct SimJournalEntry {
  SimEvent event = SimEvent::kRequest;
  std::int64_t atMs = 0;  // since the device was created (steady clock)
  Transport transport = Transport::kTcp;
  int connection = 0;      // TCP connection number from 1; 0 for UDP
  bool broadcast = false;  // received on the subnet's broadcast address
  std::uint8_t unit = 0;
  std::uint8_t direction = 0;
  std::uint8_t command = 0;
  std::uint8_t channel = 0;
  Bytes payload;
  bool checksumOk = true;
  std::string outcome;  // "ack", "nak", "silent", "paused", a fault name; for events a reason
  Bytes raw;
};

using SimHandler = std::function<SimReply(const SimRequest&, SimState&)>;

class SimDevice {
 public:
  // The device at an address of the process's loopback subnet.
  explicit SimDevice(SimKind kind);
  SimDevice(SimKind kind, std::string address);
  ~SimDevice();
  SimDevice(const SimDevice&) = delete;
  SimDevice& operator=(const SimDevice&) = delete;

  // Binds the device's sockets and starts its thread.  False when an address
  // cannot be bound.
  bool Start();
  void Stop();
  bool IsRunning() const { return thread_.joinable(); }

  SimKind GetKind() const { return kind_; }
  std::uint8_t GetUnit() const { return InfoOf(kind_).unit; }
  const std::string& GetAddress() const { return address_; }
  std::uint16_t GetUdpPort() const { return InfoOf(kind_).udpPort; }
  std::uint16_t GetTcpPort() const { return InfoOf(kind_).tcpPort; }

  // Handlers; channel -1 serves every channel without a handler of its own.
  // The kind's connection (11), discovery (10) and, for receivers,
  // pre-connection (12) handlers are installed by the constructor.
  void On(std::uint8_t direction, std::uint8_t command, int channel, SimHandler handler);
  void OnUnit(std::uint8_t unit, std::uint8_t direction, std::uint8_t command, int channel,
              SimHandler handler);
  void OnRead(std::uint8_t command, int channel, Bytes payload);
  // A read answered with a block's current bytes.
  void OnReadBlock(std::uint8_t command, int channel, const std::string& block);
  // A write acknowledged with one byte, its payload copied into a block at an offset.
  void OnWritePatch(std::uint8_t command, int channel, const std::string& block, std::size_t offset);
  void RemoveHandlers(std::uint8_t direction, std::uint8_t command);

  // State.
  void SetBlock(const std::string& name, Bytes bytes);
  Bytes GetBlock(const std::string& name) const;
  template <class F>
  auto WithState(F&& f) {
    std::lock_guard<std::mutex> lock(mutex_);
    return f(state_);
  }
  // A receiver mounted in a hub refuses the connection request unless a
  // pre-connection request came first.
  void SetMountedInHub(bool mounted);

  // Faults.  Rules apply in the order they were added; the first rule whose
  // window holds the request wins, but every matching rule counts it.
  void AddFault(const Match& match, const Fault& fault, std::uint32_t skip = 0, std::uint32_t count = 1);
  void ClearFaults();
  // While paused, requests are journalled ("paused") and never answered.
  void Pause();
  void Resume();
  // Without a listener the device's sockets are closed (connections too):
  // TCP connects are refused and UDP requests reach nobody.
  bool SetListening(bool on);
  void CloseConnections();
  void ResetConnections();
  int GetOpenConnectionCount() const;

  // Journal.
  std::vector<SimJournalEntry> Journal() const;
  std::vector<SimJournalEntry> Requests(const Match& match = Match::Any()) const;
  std::size_t Count(const Match& match) const;
  std::size_t CountEvents(SimEvent event) const;
  // Waits until the predicate over the journal holds; false after the time-out.
  bool WaitUntil(const std::function<bool(const std::vector<SimJournalEntry>&)>& predicate,
                 std::uint32_t timeoutMs) const;
  bool WaitForCount(const Match& match, std::size_t count, std::uint32_t timeoutMs) const;
  bool WaitForEvent(SimEvent event, std::size_t count, std::uint32_t timeoutMs) const;
  void ClearJournal();

  // Called by the loopback subnet's thread for a datagram on the broadcast address.
  void PostBroadcast(const Bytes& datagram, const tyxglib::SocketAddress& from);

 private:
  enum class ActionKind { kSend, kClose, kReset };
  struct Action {
    ActionKind kind;
    Bytes bytes;
    std::uint32_t delayMs;
  };
  struct Pending {
    std::int64_t dueMs;
    ActionKind kind;
    Bytes bytes;
  };
  struct Connection {
    int id = 0;
    tyxglib::Socket socket;
    SimFrameReader reader;
    std::deque<Pending> out;
  };
  struct UdpPending {
    std::int64_t dueMs;
    Bytes bytes;
    tyxglib::SocketAddress to;
  };
  using Key = std::tuple<std::uint8_t, std::uint8_t, std::uint8_t, int>;

  void InstallKindHandlers();
  bool OpenSockets();
  void CloseSockets(const char* reason, bool abortive);
  void Run();
  void Invoke(std::function<void()> task);
  void RunTasks();
  std::int64_t NowMs() const;
  // Handles one request: journal, handler, faults.  Device lock taken here.
  std::vector<Action> Handle(Transport transport, int connection, bool broadcast, const SimRequest& request);
  void Journalize(SimJournalEntry entry);
  void ServeUdp();
  void ServeDatagram(const std::uint8_t* bytes, std::size_t count, const tyxglib::SocketAddress& from,
                     bool broadcast);
  void AcceptConnection();
  void ServeConnection(Connection& connection);
  void FlushDue();
  void DropConnection(std::size_t index, const char* reason, bool abortive);
  std::uint32_t NextWaitMs() const;

  const SimKind kind_;
  const std::string address_;
  const std::chrono::steady_clock::time_point created_;

  mutable std::mutex mutex_;  // handlers, state, faults, journal, flags, tasks
  mutable std::condition_variable journalChanged_;
  std::map<Key, SimHandler> handlers_;
  SimState state_;
  std::vector<FaultRule> faults_;
  std::vector<SimJournalEntry> journal_;
  bool paused_ = false;
  bool mountedInHub_ = false;
  std::deque<std::function<void()>> tasks_;
  std::condition_variable tasksDone_;
  std::uint64_t tasksPosted_ = 0;
  std::uint64_t tasksRun_ = 0;
  bool stopping_ = false;
  int openConnections_ = 0;  // mirror for other threads

  // Owned by the device thread once it runs.
  std::thread thread_;
  tyxglib::SocketPoller poller_;
  tyxglib::Socket udp_;
  tyxglib::Socket listener_;
  std::vector<std::unique_ptr<Connection>> connections_;
  std::deque<UdpPending> udpOut_;
  int nextConnectionId_ = 1;
  bool listening_ = false;
  bool attached_ = false;
};

}  // namespace sim
