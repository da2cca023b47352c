// TCP client sockets with buffered line streams.
#pragma once
#include "platform/types.h"
#include <cstddef>
#include <string>
#include <vector>

struct NetAddress {
  unsigned char storage[128];  // a sockaddr of either family
  unsigned length = 0;
  std::string text;            // numeric form, for messages
};

// True for a dotted-decimal IPv4 address ("127.0.0.1"), used without a lookup.
bool IsDottedAddress(PCSZ host);
// Dotted addresses and bracket-less IPv6 literals convert directly; names go
// to the system resolver. Every address found is returned, in its order.
bool ResolveHost(PCSZ host, std::vector<NetAddress>& out);

constexpr int kConnectTimeoutMs = 30'000;
constexpr int kDefaultReadTimeoutMs = 120'000;

// One connection: a reader and a writer over the same socket. Closed by the
// destructor on every way out.
class SocketStream {
 public:
  // NoSocket: connect() could not create a socket for the address's family.
  enum State { Ok, Closed, TimedOut, Error, NoSocket };
  SocketStream() = default;
  ~SocketStream();
  SocketStream(const SocketStream&) = delete;
  SocketStream& operator=(const SocketStream&) = delete;

  // Connects to addr:port; Nagle is turned off and delayed acknowledgements
  // are turned off after every read.
  bool connect(const NetAddress& addr, USHORT port, int timeoutMs = kConnectTimeoutMs);
  bool isOpen() const { return fd_ >= 0; }
  void close();
  void setReadTimeout(int ms) { readTimeoutMs_ = ms; }

  // Reads one line with its CR LF (no translation) into buf like fgets: at
  // most size - 1 bytes, so a longer line arrives in pieces. False when the
  // peer closed, the read timed out or failed (see state()) with nothing read.
  bool readLine(char* buf, int size);
  State state() const { return state_; }

  // Formatted output is buffered until flush(); flush after every command.
  int printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  bool write(const char* data, std::size_t n);
  bool flush();

 private:
  bool fill();
  int fd_ = -1;
  State state_ = Ok;
  int readTimeoutMs_ = kDefaultReadTimeoutMs;
  char in_[16384];
  std::size_t inPos_ = 0, inLen_ = 0;
  std::string out_;
};
