/*
 * Plays an NNTP server for tests: one thread accepts connections and gives each a worker, which
 * sends the greeting and then answers command lines from a list of rules. A reply says what to
 * send and also how: held back, in slow pieces, cut short, without end, or followed by an article
 * from the client. mutex_ guards the records the workers fill, and changed_ wakes tests waiting
 * for them and replies waiting for release(). Rules and greeting are read without the lock, so set
 * them before start(). stop() raises stopping_, which waiting loops look at between short polls.
 */
#include "scripted_nntp.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <memory>
#include <thread>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// How often blocked loops look at the stop flag.
constexpr int kTickMs = 50;
constexpr int kListenBacklog = 16;
constexpr std::size_t kReadChunk = 4096;
constexpr std::size_t kMaxArticleBytes = 4 * 1024 * 1024;

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) !=
        std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

// Removes one "\n" and then one "\r", so "QUIT\r\n" and "QUIT\n" both become "QUIT"; other
// trailing blanks stay.
std::string StripLineEnd(std::string line) {
  if (!line.empty() && line.back() == '\n') line.pop_back();
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

bool SendAll(int fd, const char* data, std::size_t n) {
  while (n > 0) {
    // Without MSG_NOSIGNAL, writing to a connection the client has closed would raise SIGPIPE and
    // end the test program.
    ssize_t sent = ::send(fd, data, n, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    data += sent;
    n -= static_cast<std::size_t>(sent);
  }
  return true;
}

// Whether the client has closed its end (or the connection broke).
bool PeerClosed(int fd) {
  // POLLRDHUP reports the client's close without reading, so bytes still waiting in the socket are
  // left for readLine().
  pollfd p{fd, POLLRDHUP, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

// Waits `ms` between two pieces of a trickle, ending early when the client
// closes or the server stops, so a closed connection is seen at once.
bool TrickleWait(int fd, int ms, const std::atomic<bool>& stopping) {
  for (int waited = 0; waited < ms; waited += kTickMs) {
    if (stopping || PeerClosed(fd)) return false;
    // The last sleep is shortened to fit: 120 ms becomes 50, 50 and 20.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(kTickMs, ms - waited)));
  }
  return !stopping;
}

std::string Encode(const std::vector<std::string>& lines, bool raw) {
  std::string bytes;
  for (const auto& l : lines) {
    bytes += l;
    if (!raw) bytes += "\r\n";
  }
  return bytes;
}

}  // namespace

ScriptedNntpServer::Reply ScriptedNntpServer::Reply::Multi(const std::string& status,
                                                           const std::vector<std::string>& data) {
  Reply r;
  r.lines.push_back(status);
  // A leading dot is doubled, as NNTP requires: ".sig" goes out as "..sig", and a data line "." as
  // "..", so it cannot be taken for the end of the block.
  for (const auto& d : data) r.lines.push_back(!d.empty() && d[0] == '.' ? "." + d : d);
  r.lines.push_back(".");
  return r;
}

ScriptedNntpServer::Reply ScriptedNntpServer::Reply::Drop() {
  Reply r;
  r.then = Then::Close;
  return r;
}

ScriptedNntpServer::Reply ScriptedNntpServer::Reply::Silent() {
  Reply r;
  r.then = Then::Silence;
  return r;
}

ScriptedNntpServer::Reply ScriptedNntpServer::Reply::Trickle(const std::string& bytes, int ms,
                                                             std::size_t atOnce) {
  Reply r;
  r.raw = true;
  r.trickleMs = ms;
  // With "abcdef" and atOnce 2 the pieces are "ab", "c", "d", "e" and "f". Capping atOnce at the
  // length keeps the loop below from starting past the end.
  atOnce = std::min(atOnce, bytes.size());
  if (atOnce > 0) r.lines.push_back(bytes.substr(0, atOnce));
  for (std::size_t i = atOnce; i < bytes.size(); ++i) r.lines.push_back(bytes.substr(i, 1));
  return r;
}

ScriptedNntpServer::Reply ScriptedNntpServer::Reply::Post(const std::string& result) {
  Reply r{"340 send article to be posted. End with <CR-LF>.<CR-LF>"};
  r.readArticle = true;
  r.afterArticle = {result};
  return r;
}

ScriptedNntpServer::Reply ScriptedNntpServer::Reply::PostThenHangUp() {
  Reply r = Post();
  // With no lines left, nothing is sent after the article and the connection just closes.
  r.afterArticle.clear();
  r.thenAfterArticle = Then::Close;
  return r;
}

ScriptedNntpServer::ScriptedNntpServer(Reply greeting) : greeting_(std::move(greeting)) {}

ScriptedNntpServer::~ScriptedNntpServer() { stop(); }

void ScriptedNntpServer::on(const std::string& prefix, Reply reply) {
  rules_.push_back({prefix, [reply](const std::string&) { return reply; }});
}

void ScriptedNntpServer::on(const std::string& prefix, Handler handler) {
  rules_.push_back({prefix, std::move(handler)});
}

void ScriptedNntpServer::onCommand(const std::string& command, Reply reply) {
  onCommand(command, [reply](const std::string&) { return reply; });
}

void ScriptedNntpServer::onCommand(const std::string& command, Handler handler) {
  // The third value marks the rule exact: "LIST" then matches "list" but not "LIST ACTIVE", which
  // on() would accept as a prefix.
  rules_.push_back({command, std::move(handler), true});
}

void ScriptedNntpServer::onEach(const std::string& prefix, std::vector<Reply> replies,
                                std::function<void(int n)> before) {
  // The counter is shared by pointer, so copies of the handler go on with one count, and that
  // count runs across connections. With two replies, matches 0 and 1 get them and the third gets
  // 500.
  auto next = std::make_shared<int>(0);
  on(prefix, [replies = std::move(replies), before = std::move(before), next](const std::string&) {
    const int n = (*next)++;
    if (n >= static_cast<int>(replies.size())) return Reply{"500 command not recognized"};
    // Runs on the connection's worker thread, before the reply is sent.
    if (before) before(n);
    return replies[static_cast<std::size_t>(n)];
  });
}

void ScriptedNntpServer::setGreeting(Reply greeting) { greeting_ = std::move(greeting); }

std::string ScriptedNntpServer::server() const {
  return std::string(kHost) + ":" + std::to_string(port_);
}

bool ScriptedNntpServer::start() {
  if (listenFd_ >= 0) return true;
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  // Port 0 lets the system pick a free one, which getsockname() reads back below.
  addr.sin_port = 0;
  ::inet_pton(AF_INET, kHost, &addr.sin_addr);
  socklen_t len = sizeof addr;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(fd, kListenBacklog) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(fd);
    return false;
  }
  port_ = ntohs(addr.sin_port);
  listenFd_ = fd;
  // stop() leaves the flag set, so a new start must clear it before the accept thread looks at it.
  stopping_ = false;
  acceptThread_ = std::thread([this] { acceptLoop(); });
  return true;
}

void ScriptedNntpServer::stop() {
  {
    // The flag changes under the lock so that a waiter cannot test its condition, miss the change
    // and then sleep through the notification.
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  // The accept thread goes first because it adds to workers_; after its end the list no longer
  // grows while it is joined.
  if (acceptThread_.joinable()) acceptThread_.join();
  for (auto& w : workers_)
    if (w.joinable()) w.join();
  workers_.clear();
  if (listenFd_ >= 0) ::close(listenFd_);
  listenFd_ = -1;
}

void ScriptedNntpServer::release() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = true;
  }
  changed_.notify_all();
}

void ScriptedNntpServer::acceptLoop() {
  // The limit counts accepted connections, closed ones included, so accepting ends for good once
  // it is reached.
  while (!stopping_ && accepted_ < kMaxConnections) {
    pollfd p{listenFd_, POLLIN, 0};
    if (::poll(&p, 1, kTickMs) <= 0) continue;
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    ++accepted_;
    // Counted before the worker exists, so waitForClosed() cannot see zero while a new connection
    // is being handed over.
    ++open_;
    workers_.emplace_back([this, fd] { serve(fd); });
  }
}

std::vector<std::string> ScriptedNntpServer::commands() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return commands_;
}

std::string ScriptedNntpServer::received() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return received_;
}

std::vector<std::string> ScriptedNntpServer::articles() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return articles_;
}

bool ScriptedNntpServer::waitForCommands(std::size_t count, int timeoutMs) const {
  std::unique_lock<std::mutex> lock(mutex_);
  // Stopping also ends the wait, hence the second look at the count: a stop after 2 of 3 commands
  // gives false.
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [&] { return commands_.size() >= count || stopping_; }) &&
         commands_.size() >= count;
}

// The count is zero before the first connection too, so wait for a command first if the test means
// a client that came and went.
bool ScriptedNntpServer::waitForClosed(int timeoutMs) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [&] { return open_ == 0; });
}

void ScriptedNntpServer::waitReleased() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return released_ || stopping_; });
}

// The first matching rule wins, so a longer prefix must be added before a shorter one that covers
// it. QUIT is answered here after the rules, which lets a test replace it.
ScriptedNntpServer::Reply ScriptedNntpServer::replyFor(const std::string& command) {
  for (const auto& rule : rules_) {
    if (!StartsWithNoCase(command, rule.prefix)) continue;
    if (rule.exact && command.size() != rule.prefix.size()) continue;
    return rule.handler(command);
  }
  if (StartsWithNoCase(command, "quit")) {
    Reply bye{"205 closing connection"};
    bye.then = Reply::Then::Close;
    return bye;
  }
  return Reply{"500 command not recognized"};
}

// Sends a reply; false when the connection is to end (closed, dropped, or
// the server stops).
bool ScriptedNntpServer::sendReply(int fd, const Reply& reply) {
  if (reply.hold) waitReleased();
  if (stopping_) return false;
  // A trickled reply returns from this branch, so dropAfter and endless have no effect on it.
  if (reply.trickleMs > 0) {
    for (const std::string& one : reply.lines) {
      const std::string bytes = Encode({one}, reply.raw);
      if (stopping_ || !SendAll(fd, bytes.data(), bytes.size())) return false;
      if (!TrickleWait(fd, reply.trickleMs, stopping_)) return false;
    }
    return reply.then == Reply::Then::Continue || reply.then == Reply::Then::Silence;
  }
  std::string bytes = Encode(reply.lines, reply.raw);
  // For a reply of 20 encoded bytes, dropAfter 5 sends 5 and ends the connection, while 20 or more
  // sends it whole.
  if (reply.dropAfter < bytes.size()) {
    SendAll(fd, bytes.data(), reply.dropAfter);
    return false;
  }
  if (!SendAll(fd, bytes.data(), bytes.size())) return false;
  if (!reply.endless.empty()) {
    // A client that stops reading fills the socket; the loop then waits in
    // ticks so that stop() is never held up by a blocked send.
    const std::string again = Encode(reply.endless, reply.raw);
    std::size_t at = 0;
    while (!stopping_) {
      pollfd p{fd, POLLOUT, 0};
      const int r = ::poll(&p, 1, kTickMs);
      if (r < 0 && errno != EINTR) return false;
      if (r <= 0) continue;
      if (p.revents & (POLLHUP | POLLERR)) return false;
      const ssize_t sent = ::send(fd, again.data() + at, again.size() - at, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (sent < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (sent <= 0) return false;
      // A send may take part of the block; the next one goes on from there and wraps at the end.
      // In a block of 10, 3 bytes sent from 7 lead back to 0.
      at = (at + static_cast<std::size_t>(sent)) % again.size();
    }
    return false;
  }
  // Silence counts as going on: the connection stays open and serve() keeps reading without
  // answering.
  return reply.then == Reply::Then::Continue || reply.then == Reply::Then::Silence;
}

// Reads one line into `line` (line end included); a line that grows past the
// limit is handed over in pieces. False on stop, error or end of input with
// nothing pending.
bool ScriptedNntpServer::readLine(int fd, std::string& pending, std::string& line, bool& eof) {
  for (;;) {
    auto nl = pending.find('\n');
    // A line is ready at a newline, at the size limit, or when input has ended with an unfinished
    // rest. Lines already buffered are handed out even after a stop.
    if (nl != std::string::npos || pending.size() >= kMaxCommandBytes || (eof && !pending.empty())) {
      std::size_t n = nl != std::string::npos ? nl + 1 : std::min(pending.size(), kMaxCommandBytes);
      line = pending.substr(0, n);
      pending.erase(0, n);
      return true;
    }
    if (eof || stopping_) return false;
    pollfd p{fd, POLLIN, 0};
    int r = ::poll(&p, 1, kTickMs);
    if (r < 0 && errno != EINTR) return false;
    if (r <= 0) continue;
    char chunk[kReadChunk];
    ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      // End of input is noted instead of returned, so that the next pass can still deliver an
      // unfinished last line.
      eof = true;
      continue;
    }
    // received_ is shared with the test and needs the lock; pending belongs to this worker.
    std::lock_guard<std::mutex> lock(mutex_);
    received_.append(chunk, static_cast<std::size_t>(got));
    pending.append(chunk, static_cast<std::size_t>(got));
  }
}

void ScriptedNntpServer::serve(int fd) {
  std::string pending, line;
  bool eof = false;
  bool silent = greeting_.then == Reply::Then::Silence;
  bool go = sendReply(fd, greeting_);
  while (go && readLine(fd, pending, line, eof)) {
    std::string command = StripLineEnd(line);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      commands_.push_back(command);
    }
    changed_.notify_all();
    // A silent connection still records commands, and since no later reply is looked up, it stays
    // silent until it ends.
    if (silent) continue;
    Reply reply = replyFor(command);
    silent = reply.then == Reply::Then::Silence;
    go = sendReply(fd, reply);
    if (go && reply.readArticle) {
      std::string article;
      bool ended = false;
      std::size_t bytes = 0;
      // The article is read through the same pending buffer, so bytes sent after its final dot
      // remain for the next command.
      while (bytes < kMaxArticleBytes && readLine(fd, pending, line, eof)) {
        bytes += line.size();
        std::string text = StripLineEnd(line);
        if (text == ".") {
          ended = true;
          break;
        }
        // Line ends become CR-LF, but doubled dots stay as received: "..sig" is recorded with
        // both.
        article += text + "\r\n";
      }
      {
        std::lock_guard<std::mutex> lock(mutex_);
        // An article cut off by a close or the size limit is recorded too; ended then stays false
        // and the connection ends without a result.
        articles_.push_back(article);
      }
      changed_.notify_all();
      Reply after(reply.afterArticle);
      after.then = reply.thenAfterArticle;
      after.raw = reply.afterArticleRaw;
      after.trickleMs = reply.afterArticleTrickleMs;
      go = ended && sendReply(fd, after);
    }
  }
  ::shutdown(fd, SHUT_RDWR);
  ::close(fd);
  {
    // Lowered after the close, so when waitForClosed() sees zero the sockets are really shut.
    std::lock_guard<std::mutex> lock(mutex_);
    --open_;
  }
  changed_.notify_all();
}
