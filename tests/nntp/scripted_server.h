// A one-connection scripted news server on 127.0.0.1 whose script talks to
// the client line by line (the connect-worker tests play whole sessions).
#pragma once
#include "connection_test_helpers.h"
#include "nntp/status_sink.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace nntptest {

inline constexpr int kPeerWaitMs = 10'000;

// The server's side of one connection: what it sends, what it reads.
class Peer {
 public:
  explicit Peer(int fd) : fd_(fd) {}
  void send(const std::string& s) { ::send(fd_, s.data(), s.size(), MSG_NOSIGNAL); }
  // One command line with its CR LF, empty when the client went away.
  std::string readLine() {
    std::string line;
    char c;
    while (line.empty() || line.back() != '\n') {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, kPeerWaitMs) != 1 || ::recv(fd_, &c, 1, 0) != 1) break;
      line += c;
    }
    return line;
  }
  // Holds the connection open, silent, until the client closes it.
  void waitForClientToClose() {
    for (int i = 0; i < 100 && !readLine().empty();) ++i;
  }

 private:
  int fd_;
};

// Accepts one connection on 127.0.0.1 and plays `script` on it; everything
// the client sent is kept, one command per entry.
class ScriptedServer {
 public:
  explicit ScriptedServer(std::function<void(Peer&, ScriptedServer&)> script) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(fd_, 1) != 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      return;
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this, script] {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, kPeerWaitMs) != 1) return;
      int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) return;
      Peer peer(c);
      script(peer, *this);
      ::close(c);
    });
  }
  ~ScriptedServer() {
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
  }
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
  USHORT port() const { return port_; }

  // Reads one command and records it.
  std::string command(Peer& peer) {
    std::string line = peer.readLine();
    std::lock_guard<std::mutex> lock(mutex_);
    if (!line.empty()) commands_.push_back(line);
    return line;
  }
  // The commands received; waits for the script to finish first.
  std::vector<std::string> commands() {
    if (thread_.joinable()) thread_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    return commands_;
  }

 private:
  int fd_ = -1;
  USHORT port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::string> commands_;
};

}  // namespace nntptest
