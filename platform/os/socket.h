// TCP client sockets with buffered line streams, in clear or over TLS.
#pragma once
#include "platform/types.h"
#include <chrono>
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

// This machine's host name as the system gives it; "localhost" when it has
// none. SMTP's greeting names the client with it.
std::string LocalHostName();

constexpr int kConnectTimeoutMs = 30'000;
constexpr int kDefaultReadTimeoutMs = 120'000;
constexpr int kTlsHandshakeTimeoutMs = 30'000;

// Names a PEM file of CA certificates trusted besides the system's store.
// Only the tests set it, for the test CA they make.
inline constexpr char kExtraCaFileVariable[] = "TIDEWELL_EXTRA_CA_FILE";

// What the TLS handshake learnt about the server's certificate.
struct TlsPeer {
  // The chain leads to a trusted CA and the certificate names the host (or
  // carries the address) that was asked for.
  bool trusted = false;
  std::string problem;      // why not, in OpenSSL's words; empty when trusted
  std::string fingerprint;  // SHA-256 of the certificate, "AB:CD:..."; empty without one
};

enum class TlsResult {
  Ok,        // encrypted; see TlsPeer for whether the certificate is trusted
  NotTls,    // the server answered with something that is not TLS
  Closed,    // the server closed the connection during the handshake
  TimedOut,  // the handshake did not finish in time
  Failed,    // the handshake failed; tlsError() says why
};

struct ssl_st;

// One connection: a reader and a writer over the same socket. Closed by the
// destructor on every way out.
class SocketStream {
 public:
  // NoSocket: connect() could not create a socket for the address's family.
  // TlsError: the encrypted session broke (tlsError() says how).
  enum State { Ok, Closed, TimedOut, Error, NoSocket, TlsError };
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
  // Bounds all the reads from now on to `ms` in total (negative: no bound),
  // however the bytes trickle in; a read past it ends as TimedOut, and
  // overdue() tells that this bound, not the read timeout, ended it.
  void setReplyDeadline(int ms);
  bool overdue() const { return overdue_; }

  // Turns the open connection into TLS 1.2 or later and checks the server's
  // certificate against the system's store (and the extra CA file) and
  // `peerName`, a host name or an address literal. The handshake completes
  // even when the check fails, so that the caller may decide; nothing has
  // been sent under TLS by then. Whatever arrived in clear before the
  // handshake and was not yet read is dropped: it cannot pass as protected.
  TlsResult startTls(PCSZ peerName, TlsPeer& peer, int timeoutMs = kTlsHandshakeTimeoutMs);
  bool isTls() const { return ssl_ != nullptr; }
  // The reason of the last TLS failure, in OpenSSL's words.
  const std::string& tlsError() const { return tlsError_; }

  // Reads one line with its CR LF (no translation) into buf like fgets: at
  // most size - 1 bytes, so a longer line arrives in pieces. NUL bytes are
  // dropped (NNTP text holds none; yEnc escapes them). False when the
  // peer closed, the read timed out or failed (see state()) with nothing read.
  bool readLine(char* buf, int size);
  // The same, telling the length of what was read.
  bool readLine(char* buf, int size, std::size_t& length);
  State state() const { return state_; }

  // Formatted output is buffered until flush(); flush after every command.
  int printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  bool write(const char* data, std::size_t n);
  bool flush();

 private:
  bool fill();
  bool fillTls();
  // How long one wait for data may take: the read timeout, or less when the
  // reply deadline comes sooner (deadlineBinds_ then says so).
  int readWaitMs();
  bool flushTls();
  void closeTls();
  int fd_ = -1;
  ssl_st* ssl_ = nullptr;
  bool tlsBroken_ = false;  // no close_notify after a fatal TLS error
  std::string tlsError_;
  State state_ = Ok;
  int readTimeoutMs_ = kDefaultReadTimeoutMs;
  bool hasReplyDeadline_ = false;
  std::chrono::steady_clock::time_point replyDeadline_{};
  bool deadlineBinds_ = false;
  bool overdue_ = false;
  char in_[16384];
  std::size_t inPos_ = 0, inLen_ = 0;
  std::string out_;
};
