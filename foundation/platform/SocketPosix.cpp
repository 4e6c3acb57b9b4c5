// POSIX implementation of the socket layer.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <vector>

#include "foundation/platform/Socket.h"

namespace tyxglib {

int ToWinsockError(int e) {
  switch (e) {
    // Zero maps to zero, so Connect can pass SO_ERROR through here without testing for success
    // first.
    case 0:
      return 0;
    case EINTR:
      return WSAEINTR;
    case EBADF:
      return WSAEBADF;
    case EACCES:
    case EPERM:
      return WSAEACCES;
    case EFAULT:
      return WSAEFAULT;
    case EINVAL:
      return WSAEINVAL;
    case EMFILE:
    case ENFILE:
      return WSAEMFILE;
#if EWOULDBLOCK != EAGAIN
    // Compiled only where the two names differ in value; otherwise this would be a duplicate case
    // label.
    case EWOULDBLOCK:
#endif
    case EAGAIN:
      return WSAEWOULDBLOCK;
    case EINPROGRESS:
      return WSAEINPROGRESS;
    case EALREADY:
      return WSAEALREADY;
    case ENOTSOCK:
      return WSAENOTSOCK;
    case EDESTADDRREQ:
      return WSAEDESTADDRREQ;
    case EMSGSIZE:
      return WSAEMSGSIZE;
    case EPROTOTYPE:
      return WSAEPROTOTYPE;
    case ENOPROTOOPT:
      return WSAENOPROTOOPT;
    case EPROTONOSUPPORT:
      return WSAEPROTONOSUPPORT;
    case ESOCKTNOSUPPORT:
      return WSAESOCKTNOSUPPORT;
    case EOPNOTSUPP:
      return WSAEOPNOTSUPP;
    case EPFNOSUPPORT:
      return WSAEPFNOSUPPORT;
    case EAFNOSUPPORT:
      return WSAEAFNOSUPPORT;
    case EADDRINUSE:
      return WSAEADDRINUSE;
    case EADDRNOTAVAIL:
      return WSAEADDRNOTAVAIL;
    case ENETDOWN:
      return WSAENETDOWN;
    case ENETUNREACH:
      return WSAENETUNREACH;
    case ENETRESET:
      return WSAENETRESET;
    case ECONNABORTED:
    case EPIPE:
      return WSAECONNABORTED;
    case ECONNRESET:
      return WSAECONNRESET;
    case ENOBUFS:
    case ENOMEM:
      return WSAENOBUFS;
    case EISCONN:
      return WSAEISCONN;
    case ENOTCONN:
      return WSAENOTCONN;
    case ESHUTDOWN:
      return WSAESHUTDOWN;
    case ETIMEDOUT:
      return WSAETIMEDOUT;
    case ECONNREFUSED:
      return WSAECONNREFUSED;
    case ELOOP:
      return WSAELOOP;
    case ENAMETOOLONG:
      return WSAENAMETOOLONG;
    case EHOSTDOWN:
      return WSAEHOSTDOWN;
    case EHOSTUNREACH:
      return WSAEHOSTUNREACH;
    default:
      return e;
  }
}

namespace {

// Reads errno, so it has to run right after the failed call, before another system call can
// overwrite it.
int LastError() { return ToWinsockError(errno); }

std::atomic<bool> g_loopbackOnly{false};

bool Forbidden(const SocketAddress& to) {
  return g_loopbackOnly.load(std::memory_order_relaxed) && !IsLoopbackAddress(to.address);
}

// Only the port is swapped. The address is held in network byte order already, and a second
// conversion would reverse its octets.
sockaddr_in ToSockaddr(const SocketAddress& a) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(a.port);
  sa.sin_addr.s_addr = a.address;
  return sa;
}

SocketAddress FromSockaddr(const sockaddr_in& sa) { return {sa.sin_addr.s_addr, ntohs(sa.sin_port)}; }

// poll's time-out argument: -1 for ever, otherwise clamped into an int.
int PollTimeout(std::uint32_t ms) {
  if (ms == 0xFFFFFFFFu) return -1;
  // Without the clamp a value such as 0x80000000 would turn negative as an int, and poll would
  // take it as waiting for ever.
  return ms > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(ms);
}

// poll retried over EINTR with the time left.
int PollRetrying(pollfd* fds, nfds_t n, std::uint32_t timeoutMs) {
  using Steady = std::chrono::steady_clock;
  // Fixed once before the loop, so repeated signals cannot stretch the wait: with 1000 ms asked
  // and a signal after 300 ms, the next poll gets about 700 ms.
  const auto deadline = Steady::now() + std::chrono::milliseconds(timeoutMs);
  int wait = PollTimeout(timeoutMs);
  for (;;) {
    const int r = ::poll(fds, n, wait);
    if (r >= 0 || errno != EINTR) return r;
    // Waits of -1 (for ever) and 0 (a single look) are repeated unchanged; the deadline means
    // nothing for them.
    if (wait > 0) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now()).count();
      // When the time is used up, one last poll without blocking still picks up a descriptor that
      // became ready meanwhile.
      wait = left > 0 ? static_cast<int>(left) : 0;
    }
  }
}

// The interrupt that socket waits on this thread watch, if any.
thread_local const SocketInterrupt* t_interrupt = nullptr;

int SetOption(int fd, int level, int name, int value) {
  if (::setsockopt(fd, level, name, &value, sizeof value) != 0) return LastError();
  return 0;
}

}  // namespace

// Non-blocking, so that the read in Reset returns at once when the counter is zero, instead of
// hanging while it holds the mutex.
SocketInterrupt::SocketInterrupt() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

SocketInterrupt::~SocketInterrupt() {
  if (fd_ >= 0) ::close(fd_);
}

// Flag and descriptor change together under the mutex. Otherwise a Reset could drain the counter
// between the two steps here, leaving a clear flag with a readable descriptor. Waits only poll the
// descriptor and never read it, so one Set reaches every thread that has this interrupt installed.
void SocketInterrupt::Set() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (set_.load()) return;
  // The flag goes first, so a thread woken by the descriptor already finds IsSet true.
  set_.store(true, std::memory_order_release);
  const std::uint64_t one = 1;
  while (::write(fd_, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

void SocketInterrupt::Reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::uint64_t value = 0;
  // One read brings the counter back to zero; if nothing was set, it fails with EAGAIN and the
  // loop ends.
  while (::read(fd_, &value, sizeof value) < 0 && errno == EINTR) {
  }
  set_.store(false, std::memory_order_release);
}

// Non-blocking, because TakeSignalled may read before the raising thread has written, and must not
// block then.
SocketWake::SocketWake() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

SocketWake::~SocketWake() {
  if (fd_ >= 0) ::close(fd_);
}

void SocketWake::Raise() {
  // A raised wake's descriptor is readable already (or about to be).
  if (raised_.exchange(true, std::memory_order_acq_rel)) return;
  const std::uint64_t one = 1;
  // Adds one to the counter, which makes the descriptor readable and ends a poll in WaitForWake.
  while (::write(fd_, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

bool SocketWake::Take() {
  if (!raised_.load(std::memory_order_acquire)) return false;
  return TakeSignalled();
}

bool SocketWake::TakeSignalled() {
  // The descriptor first: a Raise after this read makes it readable again,
  // so no raise is lost.  A count left by a raise whose flag was taken
  // already only makes the next wait look once more.
  std::uint64_t value = 0;
  while (::read(fd_, &value, sizeof value) < 0 && errno == EINTR) {
  }
  // False when the descriptor was readable only because of a leftover count; the caller then goes
  // on waiting.
  return raised_.exchange(false, std::memory_order_acq_rel);
}

// Takes a wake that is already up, otherwise polls in a loop until the wake is taken or the time
// is over. Events on the watched socket and leftover counts only lead to another round with the
// time that remains.
int WaitForWake(SocketWake& wake, const Socket* watched, std::uint32_t timeoutMs, bool& woken, bool& quiet) {
  // Stays negative for a null or invalid socket, which leaves the wake as the only descriptor
  // polled.
  int fd = watched != nullptr ? watched->fd_.load(std::memory_order_relaxed) : -1;
  quiet = true;
  woken = wake.Take();
  if (woken) return 0;
  using Steady = std::chrono::steady_clock;
  const auto deadline = Steady::now() + std::chrono::milliseconds(timeoutMs);
  int wait = PollTimeout(timeoutMs);
  for (;;) {
    pollfd p[2] = {{wake.fd_, POLLIN, 0}, {fd, POLLIN, 0}};
    const int r = ::poll(p, fd >= 0 ? 2 : 1, wait);
    if (r < 0 && errno != EINTR) return LastError();
    if (r == 0) return 0;  // the time-out
    if (r > 0) {
      // Both tests are needed: the descriptor can be readable although its raise was taken
      // earlier, and such a round must not be reported as a wake.
      if (p[0].revents != 0 && wake.TakeSignalled()) {
        woken = true;
        return 0;
      }
      if (fd >= 0 && p[1].revents != 0) {
        // Readable now, and it stays so until read: the wake alone from here.
        quiet = false;
        // A socket with unread data would make every further poll return at once, and the loop
        // would spin until the time-out.
        fd = -1;
      }
    }
    // Reached after a signal, a leftover count or a socket event. For example, data arriving 20 ms
    // into a 200 ms wait leaves about 180 ms for the next poll. Waits of -1 and 0 keep their
    // value.
    if (wait > 0) {
      // Rounded up: the wait never ends before its time-out.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Steady::now()).count();
      if (left <= 0) return 0;
      wait = left > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(left);
    }
  }
}

// The old pointer is saved before the body replaces it. Scopes can therefore nest, provided they
// end in reverse order on the thread that opened them.
ScopedSocketInterrupt::ScopedSocketInterrupt(const SocketInterrupt* interrupt) : previous_(t_interrupt) {
  t_interrupt = interrupt;
}

ScopedSocketInterrupt::~ScopedSocketInterrupt() { t_interrupt = previous_; }

bool IsSocketInterrupted() { return t_interrupt != nullptr && t_interrupt->IsSet(); }

void SetLoopbackOnly(bool on) { g_loopbackOnly.store(on); }

bool IsLoopbackOnly() { return g_loopbackOnly.load(); }

std::uint32_t InetAddr(const char* text) {
  std::uint32_t a = kInaddrNone;
  return ParseIPv4(text, a) ? a : kInaddrNone;
}

// The address is written only on success, which InetAddr relies on for its fallback. inet_aton
// also accepts short forms: "127.1" gives 127.0.0.1.
bool ParseIPv4(const char* text, std::uint32_t& address) {
  in_addr a{};
  if (text == nullptr || ::inet_aton(text, &a) == 0) return false;
  address = a.s_addr;
  return true;
}

std::string FormatIPv4(std::uint32_t address) {
  in_addr a{};
  a.s_addr = address;
  char text[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &a, text, sizeof text);
  return text;
}

std::string SocketAddress::ToString() const { return FormatIPv4(address) + ":" + std::to_string(port); }

Socket::~Socket() { Close(); }

// The exchange leaves the source at -1, so only one of the two objects ever closes the descriptor.
Socket::Socket(Socket&& other) noexcept : fd_(other.fd_.exchange(-1)) {}

Socket& Socket::operator=(Socket&& other) noexcept {
  // Without this test a self-move would close the socket it is meant to keep.
  if (this != &other) {
    Close();
    fd_.store(other.fd_.exchange(-1));
  }
  return *this;
}

int Socket::Create(SocketKind kind) {
  Close();
  // SOCK_CLOEXEC keeps the descriptor from leaking into programs started with exec. If the call
  // fails, the object stays invalid, since the old socket is closed by then.
  const int fd = ::socket(AF_INET, (kind == SocketKind::kUdp ? SOCK_DGRAM : SOCK_STREAM) | SOCK_CLOEXEC, 0);
  if (fd < 0) return LastError();
  fd_.store(fd);
  return 0;
}

int Socket::SetReuseAddress(bool on) { return SetOption(fd_, SOL_SOCKET, SO_REUSEADDR, on ? 1 : 0); }

int Socket::SetBroadcast(bool on) { return SetOption(fd_, SOL_SOCKET, SO_BROADCAST, on ? 1 : 0); }

int Socket::SetAbortiveClose() {
  linger l{};
  l.l_onoff = 1;
  // Lingering for zero seconds makes close drop unsent data and send a reset on a TCP connection.
  l.l_linger = 0;
  if (::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &l, sizeof l) != 0) return LastError();
  return 0;
}

int Socket::Bind(const SocketAddress& local) {
  const sockaddr_in sa = ToSockaddr(local);
  if (::bind(fd_, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0) return LastError();
  return 0;
}

int Socket::Listen(int backlog) {
  if (::listen(fd_, backlog) != 0) return LastError();
  return 0;
}

int Socket::Accept(Socket& peer, SocketAddress* from) {
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  int fd;
  do {
    fd = ::accept4(fd_, reinterpret_cast<sockaddr*>(&sa), &len, SOCK_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return LastError();
  // The peer's old socket is closed only once a new connection is there, so a failed accept leaves
  // it untouched.
  peer.Close();
  peer.fd_.store(fd);
  if (from != nullptr) *from = FromSockaddr(sa);
  return 0;
}

// Switches the socket to non-blocking, starts the connection, waits until it becomes writable,
// then restores the old flags. Every outcome after the switch runs through the restoring step at
// the end, so errors are collected in a variable instead of returned early.
int Socket::Connect(const SocketAddress& peerAddress, std::uint32_t timeoutMs) {
  if (Forbidden(peerAddress)) return WSAENETUNREACH;
  const int fd = fd_;
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return LastError();
  const sockaddr_in sa = ToSockaddr(peerAddress);
  int error = 0;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0) {
    if (errno != EINPROGRESS && errno != EINTR) {
      error = LastError();
    } else {
      // An interrupted connect goes on in the background, like one in progress.
      const SocketInterrupt* interrupt = t_interrupt;
      // Without an interrupt the second entry is -1, which poll ignores, leaving its revents at
      // zero.
      pollfd p[2] = {{fd, POLLOUT, 0}, {interrupt != nullptr ? interrupt->fd_ : -1, POLLIN, 0}};
      // An interrupt that is already set skips the poll altogether; the check below then reports
      // it.
      const int r = interrupt != nullptr && interrupt->IsSet() ? 0 : PollRetrying(p, 2, timeoutMs);
      // Tested before the poll result, so a stop request wins even when the connection completes
      // at the same moment. An interrupt or time-out ends only the waiting: the descriptor stays
      // open and is not closed here.
      if (interrupt != nullptr && (interrupt->IsSet() || p[1].revents != 0)) {
        error = WSAEINTR;
      } else if (r < 0) {
        error = LastError();
      } else if (r == 0) {
        error = WSAETIMEDOUT;
      } else {
        // Writable means only that the attempt has finished; SO_ERROR tells how, with zero for a
        // connection made and ECONNREFUSED, say, for a refused one.
        int soError = 0;
        socklen_t len = sizeof soError;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len) != 0) soError = errno;
        error = ToWinsockError(soError);
      }
    }
  }
  // An earlier error is kept, as it tells more than a failure to restore the flags.
  if (::fcntl(fd, F_SETFL, flags) != 0 && error == 0) error = LastError();
  return error;
}

int Socket::Send(const void* data, std::size_t length) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  std::size_t sent = 0;
  do {
    // A stream may accept only part: if 1000 of 1500 bytes go out, the next round sends 500 from
    // offset 1000. MSG_NOSIGNAL turns a broken pipe into EPIPE instead of a signal that would end
    // the process.
    const ssize_t n = ::send(fd_, p + sent, length - sent, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      return LastError();
    }
    sent += static_cast<std::size_t>(n);
  } while (sent < length);
  return 0;
}

int Socket::SendTo(const void* data, std::size_t length, const SocketAddress& to) {
  if (Forbidden(to)) return WSAENETUNREACH;
  const sockaddr_in sa = ToSockaddr(to);
  for (;;) {
    const ssize_t n =
        ::sendto(fd_, data, length, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
    // A datagram goes out whole or not at all, so a differing count is reported as an error and
    // never continued.
    if (n >= 0) return static_cast<std::size_t>(n) == length ? 0 : WSAEMSGSIZE;
    if (errno != EINTR) return LastError();
  }
}

int Socket::Receive(void* buffer, std::size_t capacity, std::size_t& received) {
  received = 0;
  for (;;) {
    const ssize_t n = ::recv(fd_, buffer, capacity, 0);
    if (n >= 0) {
      received = static_cast<std::size_t>(n);
      return 0;
    }
    if (errno != EINTR) return LastError();
  }
}

int Socket::ReceiveFrom(void* buffer, std::size_t capacity, std::size_t& received, SocketAddress* from) {
  received = 0;
  for (;;) {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    // MSG_TRUNC makes recvfrom return the datagram's real length.
    const ssize_t n = ::recvfrom(fd_, buffer, capacity, MSG_TRUNC, reinterpret_cast<sockaddr*>(&sa), &len);
    if (n < 0) {
      if (errno == EINTR) continue;
      return LastError();
    }
    // Filled in before the length check, so the sender is known for a datagram that was too long
    // as well.
    if (from != nullptr) *from = FromSockaddr(sa);
    // A datagram of 1500 bytes read into a buffer of 512 returns 1500 here; received becomes 512
    // and the rest is lost.
    if (static_cast<std::size_t>(n) > capacity) {
      received = capacity;
      return WSAEMSGSIZE;
    }
    received = static_cast<std::size_t>(n);
    return 0;
  }
}

int Socket::WaitReadable(std::uint32_t timeoutMs, bool& ready) const {
  ready = false;
  // poll ignores a negative descriptor, so without this check an invalid socket would sit out the
  // whole time-out.
  if (!IsValid()) return WSAENOTSOCK;
  const SocketInterrupt* interrupt = t_interrupt;
  if (interrupt != nullptr && interrupt->IsSet()) return WSAEINTR;
  pollfd p[2] = {{fd_, POLLIN, 0}, {interrupt != nullptr ? interrupt->fd_ : -1, POLLIN, 0}};
  const int r = PollRetrying(p, 2, timeoutMs);
  if (r < 0) return LastError();
  // Looked at before the socket, so a stop request wins over data that is waiting; that data stays
  // unread in the socket.
  if (p[1].revents != 0) return WSAEINTR;
  if (r > 0 && (p[0].revents & POLLNVAL) != 0) return WSAENOTSOCK;
  ready = r > 0;
  return 0;
}

int Socket::Shutdown() {
  if (::shutdown(fd_, SHUT_RDWR) != 0) return LastError();
  return 0;
}

void Socket::Close() {
  // The exchange makes a second Close harmless. Closing the same number twice could hit a
  // descriptor that has since been given to something else.
  const int fd = fd_.exchange(-1);
  if (fd >= 0) ::close(fd);
}

// After a Bind to port 0 this yields the port the system picked.
int Socket::LocalAddress(SocketAddress& local) const {
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return LastError();
  local = FromSockaddr(sa);
  return 0;
}

SocketPoller::SocketPoller() : wakeFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

SocketPoller::~SocketPoller() {
  if (wakeFd_ >= 0) ::close(wakeFd_);
}

int SocketPoller::Wait(const Socket* const* sockets, std::size_t count, std::uint32_t timeoutMs, bool* ready,
                       bool* woken) {
  // One entry more than there are sockets: the last one is the wake descriptor, so sockets keep
  // their own indexes.
  std::vector<pollfd> fds(count + 1);
  for (std::size_t i = 0; i < count; ++i) {
    // poll ignores negative descriptors, so invalid sockets never get ready.
    fds[i] = {sockets[i] != nullptr ? sockets[i]->fd_.load() : -1, POLLIN, 0};
    ready[i] = false;
  }
  fds[count] = {wakeFd_, POLLIN, 0};
  if (woken != nullptr) *woken = false;
  const int r = PollRetrying(fds.data(), fds.size(), timeoutMs);
  if (r < 0) return LastError();
  // Errors and hang-ups count as ready too, so the caller learns of them from its next receive.
  for (std::size_t i = 0; i < count; ++i) ready[i] = fds[i].fd >= 0 && fds[i].revents != 0;
  if (fds[count].revents != 0) {
    std::uint64_t value = 0;
    // One read clears the counter, so several Wake calls before it end a single Wait. Sockets that
    // were ready in the same poll are still reported.
    while (::read(wakeFd_, &value, sizeof value) < 0 && errno == EINTR) {
    }
    if (woken != nullptr) *woken = true;
  }
  return 0;
}

// The count stays in the descriptor until a Wait reads it, so a Wake that comes between two waits
// ends the next one.
void SocketPoller::Wake() {
  const std::uint64_t one = 1;
  while (::write(wakeFd_, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

}  // namespace tyxglib
