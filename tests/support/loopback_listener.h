// A listening socket on 127.0.0.1 at a port the system picks, for tests that
// play the server side themselves: each serve() takes the next connection
// and runs a script on it on a thread of its own; the connection is closed
// when the script returns, and the destructor joins every script.
#pragma once
#include <arpa/inet.h>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

class LoopbackListener {
 public:
  // How long serve() waits for its connection.
  static constexpr int kAcceptWaitMs = 10'000;

  explicit LoopbackListener(int backlog = 4) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(fd_, backlog) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      return;
    port_ = ntohs(a.sin_port);
  }
  ~LoopbackListener() {
    for (auto& t : threads_) t.join();
    if (fd_ >= 0) ::close(fd_);
  }
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  unsigned short port() const { return port_; }

  void serve(std::function<void(int)> script) {
    threads_.emplace_back([this, script] {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, kAcceptWaitMs) != 1) return;
      int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) return;
      script(c);
      ::close(c);
    });
  }

 private:
  int fd_ = -1;
  unsigned short port_ = 0;
  std::vector<std::thread> threads_;
};
