/*
 * Runs a network device on one thread that polls a UDP socket, a TCP listener and the accepted
 * connections. A parsed request goes through Handle, which picks a reply from the handler table,
 * lets a fault rule alter it and journals the result; the returned actions are queued with due
 * times and FlushDue carries them out. Sockets, connections and send queues belong to the device
 * thread, so other threads reach them by queuing tasks with Invoke or PostBroadcast. Handlers,
 * state, faults and journal are shared under mutex_, which is not recursive: code holding it must
 * not call a method that locks it.
 */
#include "testing/SimDevice.h"

#include <algorithm>
#include <chrono>

#include "testing/LoopbackSubnet.h"

namespace sim {

namespace {

constexpr std::uint8_t kDiscovery = 10;
constexpr std::uint8_t kConnection = 11;
constexpr std::uint8_t kPreConnection = 12;
constexpr std::size_t kReceiveSize = 4096;

// InfoOf indexes this table with the numeric value of SimKind, so the rows must keep the enum's
// order: kCharger is 3 and finds the fourth row.
const SimKindInfo kKinds[] = {
    {1, 51010, 51000, "receiver"},
    {2, 51011, 51001, "remote unit"},
    {6, 51012, 51002, "hub"},
    {8, 51013, 51003, "charger"},
};

const char* FaultName(FaultKind kind) {
  switch (kind) {
    case FaultKind::kNone:
      return "none";
    case FaultKind::kNoAnswer:
      return "no-answer";
    case FaultKind::kRefuse:
      return "refuse";
    case FaultKind::kLate:
      return "late";
    case FaultKind::kSplit:
      return "split";
    case FaultKind::kShort:
      return "short";
    case FaultKind::kOverLong:
      return "over-long";
    case FaultKind::kLengthLie:
      return "length-lie";
    case FaultKind::kBadChecksum:
      return "bad-checksum";
    case FaultKind::kClose:
      return "close";
    case FaultKind::kReset:
      return "reset";
    case FaultKind::kRaw:
      return "raw";
    case FaultKind::kTwice:
      return "twice";
  }
  return "?";
}

}  // namespace

const SimKindInfo& InfoOf(SimKind kind) { return kKinds[static_cast<int>(kind)]; }

void SimState::Patch(const std::string& name, std::size_t offset, const Bytes& bytes) {
  Bytes& block = blocks[name];
  // A block only grows, and the gap is filled with zeros: one byte patched at offset 24 of a new
  // block gives 25 bytes.
  if (block.size() < offset + bytes.size()) block.resize(offset + bytes.size());
  std::copy(bytes.begin(), bytes.end(), block.begin() + static_cast<std::ptrdiff_t>(offset));
}

SimDevice::SimDevice(SimKind kind) : SimDevice(kind, LoopbackSubnet::ForThisProcess().NextAddress()) {}

SimDevice::SimDevice(SimKind kind, std::string address)
    : kind_(kind), address_(std::move(address)), created_(std::chrono::steady_clock::now()) {
  state_.address = address_;
  std::uint32_t value = 0;
  if (tyxglib::ParseIPv4(address_.c_str(), value)) {
    // The lowest byte of the parsed value goes to addressBytes[0]. If the text does not parse, all
    // four bytes stay zero.
    for (int i = 0; i < 4; ++i) state_.addressBytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
  InstallKindHandlers();
}

SimDevice::~SimDevice() { Stop(); }

void SimDevice::InstallKindHandlers() {
  // Connection request: acknowledged with the device's address.  A receiver
  // mounted in a hub wants a pre-connection request first.
  On(kWrite, kConnection, 0, [this](const SimRequest&, SimState& state) {
    // Handlers run inside Handle with mutex_ held, so the flag is read directly; locking here
    // would deadlock.
    if (mountedInHub_ && !state.preConnected) return SimReply::Nak();
    return SimReply::Ack(Bytes(state.addressBytes, state.addressBytes + 4));
  });
  On(kWrite, kDiscovery, 0, [](const SimRequest&, SimState& state) {
    return SimReply::Ack(Bytes(state.addressBytes, state.addressBytes + 4));
  });
  if (kind_ == SimKind::kReceiver) {
    On(kRead, kPreConnection, 0, [](const SimRequest&, SimState& state) {
      // Nothing here clears this flag again, so one pre-connection request admits later connection
      // requests too, even after a Stop and Start.
      state.preConnected = true;
      return SimReply::Ack({0x00});
    });
  }
}

void SimDevice::On(std::uint8_t direction, std::uint8_t command, int channel, SimHandler handler) {
  OnUnit(GetUnit(), direction, command, channel, std::move(handler));
}

void SimDevice::OnUnit(std::uint8_t unit, std::uint8_t direction, std::uint8_t command, int channel,
                       SimHandler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Assigning replaces a handler already stored under the same key, which lets a personality or a
  // test override one installed by the constructor.
  handlers_[Key{unit, direction, command, channel}] = std::move(handler);
}

void SimDevice::OnRead(std::uint8_t command, int channel, Bytes payload) {
  // The payload is copied into the handler and stays fixed, whereas OnReadBlock looks its block up
  // at the time of each request.
  On(kRead, command, channel, [payload](const SimRequest&, SimState&) { return SimReply::Ack(payload); });
}

void SimDevice::OnReadBlock(std::uint8_t command, int channel, const std::string& block) {
  On(kRead, command, channel,
     [block](const SimRequest&, SimState& state) { return SimReply::Ack(state.Block(block)); });
}

void SimDevice::OnWritePatch(std::uint8_t command, int channel, const std::string& block,
                             std::size_t offset) {
  On(kWrite, command, channel, [block, offset](const SimRequest& request, SimState& state) {
    // The payload's size is not checked: a write longer than expected overwrites the bytes that
    // follow and can enlarge the block.
    state.Patch(block, offset, request.payload);
    return SimReply::Ack({0x00});
  });
}

void SimDevice::RemoveHandlers(std::uint8_t direction, std::uint8_t command) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto it = handlers_.begin(); it != handlers_.end();) {
    // Only direction and command are compared, so the handlers of every unit and every channel for
    // this command go.
    if (std::get<1>(it->first) == direction && std::get<2>(it->first) == command) {
      it = handlers_.erase(it);
    } else {
      ++it;
    }
  }
}

void SimDevice::SetBlock(const std::string& name, Bytes bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  state_.blocks[name] = std::move(bytes);
}

Bytes SimDevice::GetBlock(const std::string& name) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = state_.blocks.find(name);
  // A missing name gives an empty copy without creating the block, unlike SimState::Block, which
  // inserts one.
  return it == state_.blocks.end() ? Bytes{} : it->second;
}

void SimDevice::SetMountedInHub(bool mounted) {
  std::lock_guard<std::mutex> lock(mutex_);
  mountedInHub_ = mounted;
}

void SimDevice::AddFault(const Match& match, const Fault& fault, std::uint32_t skip, std::uint32_t count) {
  std::lock_guard<std::mutex> lock(mutex_);
  faults_.push_back(FaultRule{match, fault, skip, count, 0});
}

void SimDevice::ClearFaults() {
  std::lock_guard<std::mutex> lock(mutex_);
  faults_.clear();
}

void SimDevice::Pause() {
  std::lock_guard<std::mutex> lock(mutex_);
  paused_ = true;
}

void SimDevice::Resume() {
  std::lock_guard<std::mutex> lock(mutex_);
  paused_ = false;
}

// ---- journal

std::int64_t SimDevice::NowMs() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - created_)
      .count();
}

void SimDevice::Journalize(SimJournalEntry entry) {
  // Called with the lock held.
  journal_.push_back(std::move(entry));
  journalChanged_.notify_all();
}

std::vector<SimJournalEntry> SimDevice::Journal() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return journal_;
}

std::vector<SimJournalEntry> SimDevice::Requests(const Match& match) const {
  std::vector<SimJournalEntry> out;
  std::lock_guard<std::mutex> lock(mutex_);
  for (const SimJournalEntry& e : journal_) {
    if (e.event != SimEvent::kRequest) continue;
    // The match is tested against a request rebuilt from the entry, with only direction, command
    // and channel filled in; the other fields keep their defaults.
    SimRequest r;
    r.direction = e.direction;
    r.command = e.command;
    r.channel = e.channel;
    if (match.Matches(e.transport, r)) out.push_back(e);
  }
  return out;
}

std::size_t SimDevice::Count(const Match& match) const { return Requests(match).size(); }

std::size_t SimDevice::CountEvents(SimEvent event) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<std::size_t>(std::count_if(
      journal_.begin(), journal_.end(), [event](const SimJournalEntry& e) { return e.event == event; }));
}

bool SimDevice::WaitUntil(const std::function<bool(const std::vector<SimJournalEntry>&)>& predicate,
                          std::uint32_t timeoutMs) const {
  std::unique_lock<std::mutex> lock(mutex_);
  // The predicate is tested before the first wait, so entries already in the journal count. It
  // runs with mutex_ held and must use the journal passed to it; calling Journal or Count from it
  // would deadlock.
  return journalChanged_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                  [&] { return predicate(journal_); });
}

bool SimDevice::WaitForCount(const Match& match, std::size_t count, std::uint32_t timeoutMs) const {
  return WaitUntil(
      [&](const std::vector<SimJournalEntry>& journal) {
        // Counted by hand because Count would lock mutex_ again while WaitUntil holds it.
        std::size_t n = 0;
        for (const SimJournalEntry& e : journal) {
          if (e.event != SimEvent::kRequest) continue;
          SimRequest r;
          r.direction = e.direction;
          r.command = e.command;
          r.channel = e.channel;
          if (match.Matches(e.transport, r)) ++n;
        }
        return n >= count;
      },
      timeoutMs);
}

bool SimDevice::WaitForEvent(SimEvent event, std::size_t count, std::uint32_t timeoutMs) const {
  return WaitUntil(
      [&](const std::vector<SimJournalEntry>& journal) {
        return static_cast<std::size_t>(std::count_if(journal.begin(), journal.end(), [event](const auto& e) {
                 return e.event == event;
               })) >= count;
      },
      timeoutMs);
}

void SimDevice::ClearJournal() {
  std::lock_guard<std::mutex> lock(mutex_);
  journal_.clear();
}

// ---- request handling

std::vector<SimDevice::Action> SimDevice::Handle(Transport transport, int connection, bool broadcast,
                                                 const SimRequest& request) {
  // The lock covers the handler, the fault rules and the journal entry, so other threads see them
  // as one step. The returned actions own their bytes, and the caller carries them out after the
  // lock is released.
  std::lock_guard<std::mutex> lock(mutex_);
  SimJournalEntry entry;
  entry.event = SimEvent::kRequest;
  entry.atMs = NowMs();
  entry.transport = transport;
  entry.connection = connection;
  entry.broadcast = broadcast;
  entry.unit = request.unit;
  entry.direction = request.direction;
  entry.command = request.command;
  entry.channel = request.channel;
  entry.payload = request.payload;
  entry.checksumOk = request.checksumOk;
  entry.raw = request.raw;

  std::vector<Action> actions;
  // Returning this early leaves the state untouched and the fault windows unmoved: a request
  // received while paused does not count towards skip or count.
  if (paused_) {
    entry.outcome = "paused";
    Journalize(std::move(entry));
    return actions;
  }

  SimReply reply = SimReply::Nak();  // unknown requests are refused
  if (request.checksumOk) {
    // A handler for the exact channel wins over the one stored under -1. With a bad checksum no
    // handler is consulted, so the refusal above stands and the state does not change.
    auto it = handlers_.find(Key{request.unit, request.direction, request.command, request.channel});
    if (it == handlers_.end()) it = handlers_.find(Key{request.unit, request.direction, request.command, -1});
    if (it != handlers_.end()) reply = it->second(request, state_);
  }

  // The handler has already run by now, so a write changes the state even when a fault then
  // suppresses or spoils its reply.
  const Fault* fault = nullptr;
  for (FaultRule& rule : faults_) {
    if (!rule.match.Matches(transport, request)) continue;
    ++rule.seen;
    // With skip 1 and count 2, the second and third matching requests are hit and the fourth is
    // not; count 0 leaves the window open for good. The loop goes on after a hit so that later
    // rules keep counting.
    if (fault == nullptr && rule.seen > rule.skip &&
        (rule.count == 0 || rule.seen <= rule.skip + rule.count)) {
      fault = &rule.fault;
    }
  }

  Bytes answer = reply.answer ? SimFrame::Reply(request, reply.acknowledge, reply.payload) : Bytes{};
  // A kNone rule still occupies its place: while its window is open it shields the request from
  // the rules added after it.
  if (fault == nullptr || fault->kind == FaultKind::kNone) {
    entry.outcome = !reply.answer ? "silent" : (reply.acknowledge ? "ack" : "nak");
    if (reply.answer) actions.push_back({ActionKind::kSend, std::move(answer), 0});
    Journalize(std::move(entry));
    return actions;
  }

  entry.outcome = FaultName(fault->kind);
  switch (fault->kind) {
    case FaultKind::kNone:
    case FaultKind::kNoAnswer:
      break;
    case FaultKind::kRefuse: {
      Bytes frame;
      // A non-zero length is that of the whole frame, so the payload gets what remains after
      // kOverhead, filled with zeros. Lengths below the overhead cannot form a frame, and an empty
      // refusal is cut down instead.
      if (fault->length == 0) {
        frame = SimFrame::Reply(request, false, reply.payload);
      } else if (fault->length >= SimFrame::kOverhead) {
        frame = SimFrame::Reply(request, false, Bytes(fault->length - SimFrame::kOverhead, 0x00));
      } else {
        frame = SimFrame::Reply(request, false, {});
        frame.resize(fault->length);
      }
      actions.push_back({ActionKind::kSend, std::move(frame), 0});
      break;
    }
    case FaultKind::kLate:
      if (!answer.empty()) actions.push_back({ActionKind::kSend, std::move(answer), fault->delayMs});
      break;
    case FaultKind::kSplit: {
      // An answer of 12 bytes with length 5 goes out as 5 bytes at once and 7 after delayMs. The
      // minimum keeps the iterators inside the answer; a length past its end leaves the second
      // part empty, and empty parts are not sent.
      const std::size_t first = std::min(fault->length, answer.size());
      actions.push_back({ActionKind::kSend, Bytes(answer.begin(), answer.begin() + first), 0});
      actions.push_back({ActionKind::kSend, Bytes(answer.begin() + first, answer.end()), fault->delayMs});
      break;
    }
    case FaultKind::kShort:
      // The minimum matters because resize with a larger length would pad the answer instead of
      // cutting it.
      answer.resize(std::min(fault->length, answer.size()));
      actions.push_back({ActionKind::kSend, std::move(answer), 0});
      break;
    case FaultKind::kOverLong: {
      // The extra zeros are added before framing, so the frame is built around the longer payload
      // instead of having bytes trail after it.
      Bytes payload = reply.payload;
      payload.insert(payload.end(), fault->length, 0x00);
      actions.push_back({ActionKind::kSend, SimFrame::Reply(request, reply.acknowledge, payload), 0});
      break;
    }
    case FaultKind::kLengthLie:
      if (answer.size() >= SimFrame::kOverhead) {
        // The high byte comes first: a length of 300 is written as 1 and 44. Resealing follows so
        // that the lie is in the length and not in the checksum.
        answer[5] = static_cast<std::uint8_t>(fault->length >> 8);
        answer[6] = static_cast<std::uint8_t>(fault->length & 0xFF);
        SimFrame::Reseal(answer);
      }
      actions.push_back({ActionKind::kSend, std::move(answer), 0});
      break;
    case FaultKind::kBadChecksum:
      // Adding one always changes the byte, since 255 wraps to 0.
      if (!answer.empty()) answer.back() = static_cast<std::uint8_t>(answer.back() + 1);
      actions.push_back({ActionKind::kSend, std::move(answer), 0});
      break;
    case FaultKind::kClose:
      // No reply goes with this action. It takes effect on TCP only; ServeDatagram passes over
      // everything but sends, so a UDP client just sees silence.
      actions.push_back({ActionKind::kClose, {}, 0});
      break;
    case FaultKind::kReset:
      actions.push_back({ActionKind::kReset, {}, 0});
      break;
    case FaultKind::kRaw:
      actions.push_back({ActionKind::kSend, fault->bytes, 0});
      break;
    case FaultKind::kTwice:
      if (!answer.empty()) {
        // Delays of a request's actions add up (see ServeConnection).
        actions.push_back({ActionKind::kSend, answer, fault->delayMs});
        // With delayMs 100 and againMs 50 the copies leave at 100 and 150 ms. The first push
        // copies the answer because this one moves it away.
        actions.push_back({ActionKind::kSend, std::move(answer), fault->againMs});
      }
      break;
  }
  // The entry is journalled before the reply is sent, so a test woken by it may run before the
  // client has received anything.
  Journalize(std::move(entry));
  return actions;
}

// ---- sockets and the device thread

bool SimDevice::OpenSockets() {
  tyxglib::SocketAddress udpLocal{tyxglib::InetAddr(address_.c_str()), GetUdpPort()};
  tyxglib::SocketAddress tcpLocal{udpLocal.address, GetTcpPort()};
  // Either both sockets open or neither stays open: each failure path closes what was already
  // created, so a later attempt starts afresh.
  if (udp_.Create(tyxglib::SocketKind::kUdp) != 0 || udp_.Bind(udpLocal) != 0) {
    udp_.Close();
    return false;
  }
  if (listener_.Create(tyxglib::SocketKind::kTcp) != 0 || listener_.SetReuseAddress() != 0 ||
      listener_.Bind(tcpLocal) != 0 || listener_.Listen() != 0) {
    udp_.Close();
    listener_.Close();
    return false;
  }
  listening_ = true;
  return true;
}

// Replies still waiting for their due time are discarded along with the sockets. Runs on the
// device thread, or on the caller's when none is running.
void SimDevice::CloseSockets(const char* reason, bool abortive) {
  while (!connections_.empty()) DropConnection(connections_.size() - 1, reason, abortive);
  udp_.Close();
  listener_.Close();
  udpOut_.clear();
  listening_ = false;
}

bool SimDevice::Start() {
  if (IsRunning()) return true;
  // The sockets are bound before the thread exists, so a failure can be returned to the caller and
  // clients can connect as soon as Start returns.
  if (!OpenSockets()) return false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = false;
  }
  LoopbackSubnet& subnet = LoopbackSubnet::ForThisProcess();
  // A device outside the loopback subnet is not attached and gets broadcasts only if something
  // else, such as SimBroadcastRelay, posts them.
  if (subnet.Contains(address_)) {
    subnet.Attach(this);
    attached_ = true;
  }
  thread_ = std::thread([this] { Run(); });
  return true;
}

// The order matters: the subnet is detached first, then the thread is told to end and joined, and
// only then are its sockets closed from here. A second call finds nothing left to do. It must not
// be called on the device thread, which would be joining itself.
void SimDevice::Stop() {
  if (attached_) {
    LoopbackSubnet::ForThisProcess().Detach(this);
    attached_ = false;
  }
  if (thread_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    poller_.Wake();
    thread_.join();
  }
  CloseSockets("stopped", false);
  std::lock_guard<std::mutex> lock(mutex_);
  tasks_.clear();
  // Tasks that never ran count as done, so a caller waiting in Invoke is released: with 5 posted
  // and 3 run, the holder of ticket 5 would otherwise wait forever.
  tasksRun_ = tasksPosted_;
  tasksDone_.notify_all();
}

// Runs a task on the device thread and returns when it is finished, which lets callers capture
// locals by reference. Calling it from that thread would wait for itself.
void SimDevice::Invoke(std::function<void()> task) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!thread_.joinable() || stopping_) {
    // The lock is released first because tasks such as dropping a connection take it themselves.
    lock.unlock();
    task();
    return;
  }
  tasks_.push_back(std::move(task));
  const std::uint64_t ticket = ++tasksPosted_;
  lock.unlock();
  poller_.Wake();
  lock.lock();
  // Tasks run in the order they were queued, so tasksRun_ reaching the ticket means this task and
  // those before it are finished.
  tasksDone_.wait(lock, [&] { return tasksRun_ >= ticket; });
}

void SimDevice::RunTasks() {
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (tasks_.empty()) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();
    std::lock_guard<std::mutex> lock(mutex_);
    // Raised only after the task has returned; counting it earlier would release the waiter in
    // Invoke while its locals are still in use.
    ++tasksRun_;
    tasksDone_.notify_all();
  }
}

bool SimDevice::SetListening(bool on) {
  bool ok = true;
  // listening_ and the sockets belong to the device thread, hence the task. Asking for the present
  // state changes nothing and returns true.
  Invoke([&] {
    if (on && !listening_) {
      ok = OpenSockets();
    } else if (!on && listening_) {
      CloseSockets("no listener", false);
    }
  });
  return ok;
}

void SimDevice::CloseConnections() {
  Invoke([this] {
    while (!connections_.empty()) DropConnection(connections_.size() - 1, "closed by device", false);
  });
}

void SimDevice::ResetConnections() {
  Invoke([this] {
    while (!connections_.empty()) DropConnection(connections_.size() - 1, "reset by device", true);
  });
}

int SimDevice::GetOpenConnectionCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return openConnections_;
}

void SimDevice::PostBroadcast(const Bytes& datagram, const tyxglib::SocketAddress& from) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (stopping_) return;
  tasks_.push_back([this, datagram, from] { ServeDatagram(datagram.data(), datagram.size(), from, true); });
  // Broadcasts share the counter with Invoke because RunTasks counts each task it runs; leaving
  // one out would release a later ticket too early.
  ++tasksPosted_;
  poller_.Wake();
}

void SimDevice::Run() {
  std::vector<const tyxglib::Socket*> sockets;
  std::vector<int> ids;
  std::unique_ptr<bool[]> ready;
  for (;;) {
    // Tasks come before the stop check and before the socket list is built, since they may open
    // sockets or drop connections.
    RunTasks();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_) break;
    }
    FlushDue();

    sockets.clear();
    ids.clear();
    // The list is rebuilt each round: the UDP socket is 0, the listener 1, and connection i sits
    // at i + 2.
    sockets.push_back(&udp_);
    sockets.push_back(&listener_);
    for (const auto& c : connections_) {
      sockets.push_back(&c->socket);
      ids.push_back(c->id);
    }
    ready.reset(new bool[sockets.size()]());
    bool woken = false;
    if (poller_.Wait(sockets.data(), sockets.size(), NextWaitMs(), ready.get(), &woken) != 0) continue;
    if (ready[0]) ServeUdp();
    if (ready[1]) AcceptConnection();
    for (std::size_t i = 0; i < ids.size(); ++i) {
      if (!ready[i + 2]) continue;
      // Looked up by id because serving an earlier socket may have dropped this connection. A
      // connection accepted in this round has no ready flag yet and waits for the next.
      auto it = std::find_if(connections_.begin(), connections_.end(),
                             [&](const auto& c) { return c->id == ids[i]; });
      if (it != connections_.end()) ServeConnection(**it);
    }
  }
}

std::uint32_t SimDevice::NextWaitMs() const {
  std::int64_t next = -1;
  for (const auto& c : connections_) {
    // The first entry is enough for a connection, as due times in its queue never decrease. UDP
    // replies are queued independently, so all of them are compared.
    if (!c->out.empty() && (next < 0 || c->out.front().dueMs < next)) next = c->out.front().dueMs;
  }
  for (const UdpPending& p : udpOut_) {
    if (next < 0 || p.dueMs < next) next = p.dueMs;
  }
  if (next < 0) return 0xFFFFFFFFu;
  // A time already past must become 0: due 1500 at 1620 gives -120, which as an unsigned value
  // would be a very long wait.
  return static_cast<std::uint32_t>(std::max<std::int64_t>(0, next - NowMs()));
}

void SimDevice::FlushDue() {
  const std::int64_t now = NowMs();
  for (auto it = udpOut_.begin(); it != udpOut_.end();) {
    // A late datagram is stepped over and does not hold back others, whereas on a connection a
    // waiting entry blocks those behind it to keep the stream in order.
    if (it->dueMs > now) {
      ++it;
      continue;
    }
    if (udp_.IsValid()) udp_.SendTo(it->bytes.data(), it->bytes.size(), it->to);
    it = udpOut_.erase(it);
  }
  for (std::size_t i = 0; i < connections_.size();) {
    Connection& c = *connections_[i];
    bool dropped = false;
    while (!c.out.empty() && c.out.front().dueMs <= now) {
      // Moved out of the queue first, because DropConnection destroys the connection and c with
      // it; each drop below therefore leaves the loop at once.
      Pending p = std::move(c.out.front());
      c.out.pop_front();
      if (p.kind == ActionKind::kSend) {
        if (!p.bytes.empty() && c.socket.Send(p.bytes.data(), p.bytes.size()) != 0) {
          DropConnection(i, "send failed", false);
          dropped = true;
          break;
        }
      } else {
        DropConnection(i, p.kind == ActionKind::kReset ? "reset by device" : "closed by device",
                       p.kind == ActionKind::kReset);
        dropped = true;
        break;
      }
    }
    // After a drop the next connection has moved into index i, so the index stays.
    if (!dropped) ++i;
  }
}

void SimDevice::ServeUdp() {
  std::uint8_t buffer[kReceiveSize];
  std::size_t received = 0;
  tyxglib::SocketAddress from;
  const int error = udp_.ReceiveFrom(buffer, sizeof buffer, received, &from);
  if (error != 0 || received == 0) return;  // e.g. WSAECONNRESET for an earlier reply
  ServeDatagram(buffer, received, from, false);
}

void SimDevice::ServeDatagram(const std::uint8_t* bytes, std::size_t count,
                              const tyxglib::SocketAddress& from, bool broadcast) {
  // A broadcast task may run after SetListening(false) has closed the socket; it is then ignored
  // and not journalled.
  if (!udp_.IsValid()) return;
  std::optional<SimRequest> request = SimFrame::ParseDatagram(bytes, count);
  if (!request) {
    std::lock_guard<std::mutex> lock(mutex_);
    SimJournalEntry entry;
    entry.event = SimEvent::kGarbage;
    entry.atMs = NowMs();
    entry.transport = Transport::kUdp;
    entry.broadcast = broadcast;
    entry.raw.assign(bytes, bytes + count);
    entry.outcome = "unframed datagram";
    Journalize(std::move(entry));
    return;
  }
  // Delays of a request's actions add up, as on a connection.
  std::int64_t due = NowMs();
  for (Action& action : Handle(Transport::kUdp, 0, broadcast, *request)) {
    due += action.delayMs;
    if (action.kind != ActionKind::kSend || action.bytes.empty()) continue;
    udpOut_.push_back({due, std::move(action.bytes), from});
  }
  // Sends replies without a delay now; the rest stay queued and set the next poll's time-out.
  FlushDue();
}

void SimDevice::AcceptConnection() {
  auto connection = std::make_unique<Connection>();
  tyxglib::SocketAddress from;
  if (listener_.Accept(connection->socket, &from) != 0) return;
  connection->id = nextConnectionId_++;
  // The journal entry and the connection count change under one lock, so a test woken by kConnect
  // already sees the new count.
  std::lock_guard<std::mutex> lock(mutex_);
  SimJournalEntry entry;
  entry.event = SimEvent::kConnect;
  entry.atMs = NowMs();
  entry.transport = Transport::kTcp;
  entry.connection = connection->id;
  entry.outcome = from.ToString();
  Journalize(std::move(entry));
  connections_.push_back(std::move(connection));
  openConnections_ = static_cast<int>(connections_.size());
}

void SimDevice::ServeConnection(Connection& connection) {
  std::uint8_t buffer[kReceiveSize];
  std::size_t received = 0;
  const int error = connection.socket.Receive(buffer, sizeof buffer, received);
  if (error != 0 || received == 0) {
    auto it = std::find_if(connections_.begin(), connections_.end(),
                           [&](const auto& c) { return c.get() == &connection; });
    DropConnection(static_cast<std::size_t>(it - connections_.begin()),
                   error != 0 ? "receive error" : "closed by peer", false);
    return;
  }
  connection.reader.Append(buffer, received);
  // TCP may deliver part of a frame or several at once; the reader keeps the remainder, and each
  // complete request is served in order.
  while (std::optional<SimRequest> request = connection.reader.Next()) {
    std::int64_t base = NowMs();
    // A new reply never overtakes a delayed one: with the last entry due at 500 and the time now
    // 300, counting starts at 500.
    if (!connection.out.empty()) base = std::max(base, connection.out.back().dueMs);
    for (Action& action : Handle(Transport::kTcp, connection.id, false, *request)) {
      base += action.delayMs;
      connection.out.push_back({base, action.kind, std::move(action.bytes)});
    }
  }
  // This call may drop and destroy the connection, so the reference must not be used after it.
  FlushDue();
}

void SimDevice::DropConnection(std::size_t index, const char* reason, bool abortive) {
  if (index >= connections_.size()) return;
  std::unique_ptr<Connection> connection = std::move(connections_[index]);
  connections_.erase(connections_.begin() + static_cast<std::ptrdiff_t>(index));
  // Must precede Close, since the setting decides how that call ends the connection.
  if (abortive) connection->socket.SetAbortiveClose();
  connection->socket.Close();
  std::lock_guard<std::mutex> lock(mutex_);
  SimJournalEntry entry;
  entry.event = SimEvent::kDisconnect;
  entry.atMs = NowMs();
  entry.transport = Transport::kTcp;
  entry.connection = connection->id;
  entry.outcome = reason;
  Journalize(std::move(entry));
  openConnections_ = static_cast<int>(connections_.size());
}

}  // namespace sim
