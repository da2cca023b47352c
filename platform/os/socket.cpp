// TCP client sockets: name resolution, a bounded connect, and a buffered
// line reader and writer over one descriptor (the TLS half is in
// socket_tls.cpp).
#include "platform/os/socket.h"

#include "platform/os/format.h"

#include "platform/os/socket_wait.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using socketwait::PollFor;

// Output beyond this is sent at once, so a long article is never held whole.
constexpr std::size_t kOutputFlushBytes = 16384;

void SetNumericText(NetAddress& addr) {
  char host[NI_MAXHOST] = "";
  if (::getnameinfo(reinterpret_cast<const sockaddr*>(addr.storage), addr.length, host,
                    sizeof host, nullptr, 0, NI_NUMERICHOST) == 0)
    addr.text = host;
}

bool StoreAddress(const void* sa, std::size_t length, NetAddress& addr) {
  if (length > sizeof addr.storage) return false;
  std::memset(addr.storage, 0, sizeof addr.storage);
  std::memcpy(addr.storage, sa, length);
  addr.length = static_cast<unsigned>(length);
  SetNumericText(addr);
  return true;
}

void SetOption(int fd, int level, int name, int value) {
  ::setsockopt(fd, level, name, &value, sizeof value);
}

}  // namespace

std::string LocalHostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "localhost";
  return name;
}

bool IsDottedAddress(PCSZ host) {
  in_addr a;
  return host && ::inet_pton(AF_INET, host, &a) == 1;
}

bool ResolveHost(PCSZ host, std::vector<NetAddress>& out) {
  out.clear();
  if (!host || !*host) return false;
  NetAddress addr;
  sockaddr_in v4{};
  if (::inet_pton(AF_INET, host, &v4.sin_addr) == 1) {
    v4.sin_family = AF_INET;
    if (StoreAddress(&v4, sizeof v4, addr)) out.push_back(addr);
    return !out.empty();
  }
  sockaddr_in6 v6{};
  if (::inet_pton(AF_INET6, host, &v6.sin6_addr) == 1) {
    v6.sin6_family = AF_INET6;
    if (StoreAddress(&v6, sizeof v6, addr)) out.push_back(addr);
    return !out.empty();
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host, nullptr, &hints, &found) != 0) return false;
  for (addrinfo* ai = found; ai; ai = ai->ai_next) {
    if (ai->ai_family != AF_INET && ai->ai_family != AF_INET6) continue;
    if (StoreAddress(ai->ai_addr, ai->ai_addrlen, addr)) out.push_back(addr);
  }
  ::freeaddrinfo(found);
  return !out.empty();
}

SocketStream::~SocketStream() { close(); }

bool SocketStream::connect(const NetAddress& addr, USHORT port, int timeoutMs) {
  close();
  state_ = Error;
  tlsError_.clear();
  inPos_ = inLen_ = 0;
  out_.clear();

  unsigned char target[sizeof addr.storage];
  std::memcpy(target, addr.storage, sizeof target);
  auto* sa = reinterpret_cast<sockaddr*>(target);
  if (sa->sa_family == AF_INET && addr.length >= sizeof(sockaddr_in))
    reinterpret_cast<sockaddr_in*>(target)->sin_port = htons(port);
  else if (sa->sa_family == AF_INET6 && addr.length >= sizeof(sockaddr_in6))
    reinterpret_cast<sockaddr_in6*>(target)->sin6_port = htons(port);
  else
    return false;

  int fd = ::socket(sa->sa_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    state_ = NoSocket;
    return false;
  }
  int r = ::connect(fd, sa, addr.length);
  if (r != 0 && (errno == EINPROGRESS || errno == EINTR)) {
    int ready = PollFor(fd, POLLOUT, timeoutMs);
    int err = 0;
    socklen_t len = sizeof err;
    if (ready == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0) {
      r = 0;
    } else if (ready == 0) {
      state_ = TimedOut;
    }
  }
  if (r != 0) {
    ::close(fd);
    return false;
  }
  // Reads wait in poll() with their own limit; the descriptor itself blocks.
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  SetOption(fd, IPPROTO_TCP, TCP_NODELAY, 1);
  SetOption(fd, IPPROTO_TCP, TCP_QUICKACK, 1);
  fd_ = fd;
  state_ = Ok;
  return true;
}

void SocketStream::close() {
  if (fd_ < 0) return;
  if (ssl_) closeTls();
  // Whatever is still buffered goes out if the socket takes it at once; a
  // peer that stopped reading must not hold the closing thread.
  if (!out_.empty() && !ssl_) ::send(fd_, out_.data(), out_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  out_.clear();
  ::close(fd_);
  fd_ = -1;
  inPos_ = inLen_ = 0;
  if (state_ == Ok) state_ = Closed;
}

void SocketStream::setReplyDeadline(int ms) {
  hasReplyDeadline_ = ms >= 0;
  replyDeadline_ = socketwait::DeadlineIn(ms);
  overdue_ = false;
}

int SocketStream::readWaitMs() {
  deadlineBinds_ = false;
  if (!hasReplyDeadline_) return readTimeoutMs_;
  const int left = socketwait::Remaining(replyDeadline_, true);
  if (readTimeoutMs_ >= 0 && readTimeoutMs_ <= left) return readTimeoutMs_;
  deadlineBinds_ = true;
  return left;
}

bool SocketStream::fill() {
  inPos_ = inLen_ = 0;
  if (fd_ < 0) return false;
  if (ssl_) return fillTls();
  int ready = PollFor(fd_, POLLIN, readWaitMs());
  if (ready == 0) {
    state_ = TimedOut;
    overdue_ = deadlineBinds_;
    return false;
  }
  if (ready < 0) {
    state_ = Error;
    return false;
  }
  ssize_t got;
  do got = ::recv(fd_, in_, sizeof in_, 0);
  while (got < 0 && errno == EINTR);
  if (got == 0) {
    state_ = Closed;
    return false;
  }
  if (got < 0) {
    state_ = (errno == ECONNRESET) ? Closed : Error;
    return false;
  }
  // Linux drops back to delayed acknowledgements on its own; each reply is
  // answered by our next command at once, so keep the ACK immediate.
  SetOption(fd_, IPPROTO_TCP, TCP_QUICKACK, 1);
  inLen_ = static_cast<std::size_t>(got);
  state_ = Ok;
  return true;
}

bool SocketStream::readLine(char* buf, int size) {
  std::size_t length = 0;
  return readLine(buf, size, length);
}

bool SocketStream::readLine(char* buf, int size, std::size_t& length) {
  length = 0;
  if (!buf || size <= 0) return false;
  buf[0] = '\0';
  if (size == 1) return false;
  if (fd_ < 0) {
    if (state_ == Ok) state_ = Closed;
    return false;
  }
  std::size_t room = static_cast<std::size_t>(size) - 1, n = 0;
  while (n < room) {
    if (inPos_ == inLen_ && !fill()) break;
    std::size_t avail = inLen_ - inPos_;
    std::size_t take = avail < room - n ? avail : room - n;
    const char* start = in_ + inPos_;
    const void* nl = std::memchr(start, '\n', take);
    if (nl) take = static_cast<std::size_t>(static_cast<const char*>(nl) - start) + 1;
    // NUL bytes are dropped: a reader measuring the line would take one for
    // its end, and the line end (or the "." after it) for more of the line.
    // A run without one, as nearly every line is, is copied at once.
    if (!std::memchr(start, '\0', take)) {
      std::memcpy(buf + n, start, take);
      n += take;
    } else {
      for (std::size_t i = 0; i < take; ++i)
        if (start[i] != '\0') buf[n++] = start[i];
    }
    inPos_ += take;
    if (nl) break;
  }
  buf[n] = '\0';
  length = n;
  return n > 0;
}

int SocketStream::printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const FormattedText text(format, args);
  va_end(args);
  if (!text.ok() || !write(text.data(), text.size())) return -1;
  return static_cast<int>(text.size());
}

bool SocketStream::write(const char* data, std::size_t n) {
  if (fd_ < 0) return false;
  out_.append(data, n);
  if (out_.size() >= kOutputFlushBytes) return flush();
  return true;
}

bool SocketStream::flush() {
  if (fd_ < 0) {
    out_.clear();
    return false;
  }
  if (ssl_) return flushTls();
  std::size_t sent = 0;
  bool ok = true;
  while (sent < out_.size()) {
    ssize_t done = ::send(fd_, out_.data() + sent, out_.size() - sent,
                          MSG_NOSIGNAL | MSG_DONTWAIT);
    if (done >= 0) {
      sent += static_cast<std::size_t>(done);
      continue;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // A peer that stops reading is bounded by the same limit as a read.
      int ready = PollFor(fd_, POLLOUT, readTimeoutMs_);
      if (ready == 1) continue;
      state_ = ready == 0 ? TimedOut : Error;
    } else {
      state_ = (errno == EPIPE || errno == ECONNRESET) ? Closed : Error;
    }
    ok = false;
    break;
  }
  out_.clear();
  return ok;
}
