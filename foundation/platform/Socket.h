// A small IPv4 socket layer: the one place that knows the system's socket
// calls.  The engine's UDPSocket and TCPSocket and the simulated devices are
// built on it.
//
// Every operation that can fail returns 0 or a Winsock error number
// (WSAECONNRESET and friends below), so that log lines and the engine's error
// checks keep the numbers the device software has always used.  Sends never
// raise SIGPIPE and interrupted calls are retried.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

namespace tyxglib {

// Winsock error numbers reported by the socket operations.
constexpr int WSAEINTR = 10004;
constexpr int WSAEBADF = 10009;
constexpr int WSAEACCES = 10013;
constexpr int WSAEFAULT = 10014;
constexpr int WSAEINVAL = 10022;
constexpr int WSAEMFILE = 10024;
constexpr int WSAEWOULDBLOCK = 10035;
constexpr int WSAEINPROGRESS = 10036;
constexpr int WSAEALREADY = 10037;
constexpr int WSAENOTSOCK = 10038;
constexpr int WSAEDESTADDRREQ = 10039;
constexpr int WSAEMSGSIZE = 10040;
constexpr int WSAEPROTOTYPE = 10041;
constexpr int WSAENOPROTOOPT = 10042;
constexpr int WSAEPROTONOSUPPORT = 10043;
constexpr int WSAESOCKTNOSUPPORT = 10044;
constexpr int WSAEOPNOTSUPP = 10045;
constexpr int WSAEPFNOSUPPORT = 10046;
constexpr int WSAEAFNOSUPPORT = 10047;
constexpr int WSAEADDRINUSE = 10048;
constexpr int WSAEADDRNOTAVAIL = 10049;
constexpr int WSAENETDOWN = 10050;
constexpr int WSAENETUNREACH = 10051;
constexpr int WSAENETRESET = 10052;
constexpr int WSAECONNABORTED = 10053;
constexpr int WSAECONNRESET = 10054;
constexpr int WSAENOBUFS = 10055;
constexpr int WSAEISCONN = 10056;
constexpr int WSAENOTCONN = 10057;
constexpr int WSAESHUTDOWN = 10058;
constexpr int WSAETIMEDOUT = 10060;
constexpr int WSAECONNREFUSED = 10061;
constexpr int WSAELOOP = 10062;
constexpr int WSAENAMETOOLONG = 10063;
constexpr int WSAEHOSTDOWN = 10064;
constexpr int WSAEHOSTUNREACH = 10065;

// The Winsock number for a system error number.  A broken pipe (a send on a
// connection the peer has dropped) becomes WSAECONNABORTED.  Numbers without
// a Winsock counterpart are returned unchanged.
int ToWinsockError(int systemError);

// IPv4 addresses are 32-bit values in network byte order, as inet_addr
// returns them, so that bit operations with masks work byte for byte.
constexpr std::uint32_t kInaddrNone = 0xFFFFFFFFu;  // also 255.255.255.255
constexpr std::uint32_t kInaddrAny = 0;

// inet_addr: the address, or kInaddrNone when the text is not an address
// (which also is what "255.255.255.255" yields).
std::uint32_t InetAddr(const char* text);
// Like InetAddr, but tells bad text from 255.255.255.255.  Null is bad text.
bool ParseIPv4(const char* text, std::uint32_t& address);
// Dotted decimal text of an address.
std::string FormatIPv4(std::uint32_t address);
// The address a.b.c.d.
constexpr std::uint32_t MakeIPv4(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
  // Network byte order held in a little-endian word: first octet lowest.
  return static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b) << 8 |
         static_cast<std::uint32_t>(c) << 16 | static_cast<std::uint32_t>(d) << 24;
}

struct SocketAddress {
  std::uint32_t address = kInaddrAny;  // network byte order
  std::uint16_t port = 0;              // host byte order
  std::string ToString() const;        // "a.b.c.d:port"
  bool operator==(const SocketAddress&) const = default;
};

enum class SocketKind { kUdp, kTcp };

// Safety net for tests: while on, sends and connects to addresses outside
// 127.0.0.0/8 fail with WSAENETUNREACH instead of leaving the machine.  Off
// by default; a test turns it on before it exercises code that could target
// a real network (a broadcast address computed from bad input, say).
void SetLoopbackOnly(bool on);
bool IsLoopbackOnly();
// Whether an address lies in 127.0.0.0/8.
constexpr bool IsLoopbackAddress(std::uint32_t address) { return (address & 0xFF) == 127; }

// A stop signal that socket waits watch besides their socket.  A thread
// installs one for a scope (ScopedSocketInterrupt); while it is set, every
// WaitReadable and Connect on that thread ends at once with WSAEINTR, so a
// thread told to stop is not kept for the rest of a device's time-out.
// Set and Reset are safe from any thread; the object must outlive the scope.
class Socket;

class SocketInterrupt {
 public:
  SocketInterrupt();
  ~SocketInterrupt();
  SocketInterrupt(const SocketInterrupt&) = delete;
  SocketInterrupt& operator=(const SocketInterrupt&) = delete;

  // Stays set until Reset.
  void Set();
  void Reset();
  bool IsSet() const { return set_.load(std::memory_order_acquire); }

 private:
  friend class Socket;
  std::mutex mutex_;  // orders Set against Reset
  std::atomic<bool> set_{false};
  int fd_ = -1;  // readable while set
};

// A wake-up for a thread that waits in WaitForWake, raised from any thread:
// a flag that a wait takes (auto-reset), with a descriptor that the wait
// watches.  A thread that waits between exchanges this way needs no event,
// lock or condition variable for it: one poll covers the wake, its socket
// and the time-out.
class SocketWake {
 public:
  SocketWake();
  ~SocketWake();
  SocketWake(const SocketWake&) = delete;
  SocketWake& operator=(const SocketWake&) = delete;

  // Stays raised until a wait or Take takes it; raising a raised wake adds
  // nothing.  Safe from any thread.
  void Raise();
  // Takes a raised wake (true); false, without a system call, when none is.
  bool Take();
  bool IsRaised() const { return raised_.load(std::memory_order_acquire); }

 private:
  friend int WaitForWake(SocketWake&, const Socket*, std::uint32_t, bool&, bool&);
  // After a wait found the descriptor readable: clears it and takes the flag.
  bool TakeSignalled();
  std::atomic<bool> raised_{false};
  int fd_ = -1;  // readable once raised, until taken
};

// Waits up to the time-out (0xFFFFFFFF: for ever) until the wake is raised,
// and takes it (woken).  A valid `watched` socket is watched meanwhile:
// `quiet` stays true while nothing (data, an end of connection, an error)
// arrives on it, so a caller knows that nothing waits to be read without a
// call of its own; once something does, the wait goes on for the wake
// alone.  The thread's SocketInterrupt is not watched: a stopping thread is
// woken by its wake.  Returns 0 or an error number.
int WaitForWake(SocketWake& wake, const Socket* watched, std::uint32_t timeoutMs, bool& woken, bool& quiet);

// Installs an interrupt for the calling thread and puts the previous one
// back at the end of the scope.  Null installs none.
class ScopedSocketInterrupt {
 public:
  explicit ScopedSocketInterrupt(const SocketInterrupt* interrupt);
  ~ScopedSocketInterrupt();
  ScopedSocketInterrupt(const ScopedSocketInterrupt&) = delete;
  ScopedSocketInterrupt& operator=(const ScopedSocketInterrupt&) = delete;

 private:
  const SocketInterrupt* previous_;
};

// Whether the calling thread's interrupt is set (false without one).
bool IsSocketInterrupted();

// An owned IPv4 socket; closed by the destructor.  Move-only.  One thread
// uses a socket at a time, except that Shutdown may be called from another
// thread to wake a thread that waits on it.
class Socket {
 public:
  Socket() noexcept = default;
  ~Socket();
  Socket(Socket&& other) noexcept;
  Socket& operator=(Socket&& other) noexcept;
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  bool IsValid() const { return fd_.load(std::memory_order_relaxed) >= 0; }

  // A new IPv4 datagram or stream socket; an open one is closed first.
  int Create(SocketKind kind);

  int SetReuseAddress(bool on = true);
  int SetBroadcast(bool on = true);
  // Close resets the connection instead of ending it in order (simulated faults).
  int SetAbortiveClose();
  int Bind(const SocketAddress& local);
  int Listen(int backlog = 16);
  // Takes one waiting connection (blocks when none waits; use WaitReadable).
  int Accept(Socket& peer, SocketAddress* from = nullptr);
  // Connects within the time-out (WSAETIMEDOUT after it; WSAEINTR when the
  // thread's interrupt is set).  The socket stays blocking afterwards; waits
  // are done with WaitReadable.
  int Connect(const SocketAddress& peer, std::uint32_t timeoutMs);
  // Sends every byte (a stream socket loops over partial sends).
  int Send(const void* data, std::size_t length);
  // One datagram.
  int SendTo(const void* data, std::size_t length, const SocketAddress& to);
  // One receive.  received = 0 without error: the peer ended the connection.
  int Receive(void* buffer, std::size_t capacity, std::size_t& received);
  // One datagram.  One longer than capacity fails with WSAEMSGSIZE; its first
  // capacity bytes are in the buffer and received is capacity.
  int ReceiveFrom(void* buffer, std::size_t capacity, std::size_t& received, SocketAddress* from = nullptr);
  // Waits up to the time-out (0xFFFFFFFF: for ever) for data, a waiting
  // connection, an end of connection or an error; ready is false after a
  // time-out.  WSAEINTR when the thread's interrupt is set.
  int WaitReadable(std::uint32_t timeoutMs, bool& ready) const;
  // Ends both directions (also wakes a thread waiting on a TCP socket).
  int Shutdown();
  void Close();
  int LocalAddress(SocketAddress& local) const;

 private:
  friend class SocketPoller;
  friend int WaitForWake(SocketWake&, const Socket*, std::uint32_t, bool&, bool&);
  std::atomic<int> fd_{-1};
};

// Waits on several sockets at once, with a way for another thread to wake
// the waiter (simulated devices stop their threads this way).
class SocketPoller {
 public:
  SocketPoller();
  ~SocketPoller();
  SocketPoller(const SocketPoller&) = delete;
  SocketPoller& operator=(const SocketPoller&) = delete;

  // Waits up to the time-out (0xFFFFFFFF: for ever) until one of the sockets
  // is readable or Wake is called.  ready[i] tells for each socket whether it
  // is readable (invalid sockets never are); woken tells whether Wake ended
  // the wait (the wake is consumed).  Returns 0 or an error number.
  int Wait(const Socket* const* sockets, std::size_t count, std::uint32_t timeoutMs, bool* ready,
           bool* woken = nullptr);
  // Ends the current or next Wait.  Safe from any thread.
  void Wake();

 private:
  int wakeFd_ = -1;
};

}  // namespace tyxglib
