// Socket streams against a listener on 127.0.0.1 made by each test: line
// pieces, time-outs, a peer that goes away, refused connections, name lookup.
#include "platform/os/socket.h"

#include "support/loopback_listener.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <functional>
#include <future>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Drives socket streams over real connections: the test body is the client, and a script given to
// the listener plays the server on the accepted descriptor with raw sends and receives. Where the
// order of events matters, script and body meet through promises instead of relying on sleeps. A
// failed read only says that no line came, so the tests then ask state() whether the time ran out,
// the peer closed or an error occurred.
void Send(int fd, const std::string& s) { ::send(fd, s.data(), s.size(), MSG_NOSIGNAL); }

// Reads until `n` bytes arrived or the peer closed.
std::string Receive(int fd, std::size_t n) {
  std::string got;
  char buf[65536];
  // One recv may bring more than was still missing, so the result can be longer than n. After a
  // close or an error it is shorter.
  while (got.size() < n) {
    ssize_t r = ::recv(fd, buf, sizeof buf, 0);
    if (r <= 0) break;
    got.append(buf, static_cast<std::size_t>(r));
  }
  return got;
}

// A failed lookup is recorded but does not stop the test; the empty address is then left for the
// connect to fail on.
NetAddress Loopback() {
  std::vector<NetAddress> found;
  EXPECT_TRUE(ResolveHost("127.0.0.1", found));
  return found.empty() ? NetAddress{} : found.front();
}

// Stops at the first failed read, whatever its cause, so callers check state() afterwards. The
// guard ends the loop after 100 pieces if the stream never ends.
std::vector<std::string> ReadAll(SocketStream& s, int size) {
  std::vector<std::string> lines;
  std::vector<char> buf(static_cast<std::size_t>(size));
  for (int guard = 0; guard < 100 && s.readLine(buf.data(), size); ++guard)
    lines.emplace_back(buf.data());
  return lines;
}

}  // namespace

TEST(SocketAddress, DottedFormIsRecognisedStrictly) {
  // Exactly four decimal parts of at most 255 count, with nothing before or after them. An IPv6
  // literal is an address but not a dotted one.
  const struct { const char* text; bool dotted; } cases[] = {
      {"127.0.0.1", true},   {"10.0.0.255", true},  {"0.0.0.0", true},
      {"localhost", false},  {"1.2.3", false},      {"1.2.3.4.5", false},
      {"256.1.1.1", false},  {"::1", false},        {" 1.2.3.4", false},
      {"1.2.3.4 ", false},   {"1.2.3.x", false},    {"", false},
      {"news.example.com", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsDottedAddress(c.text), c.dotted) << c.text;
  EXPECT_FALSE(IsDottedAddress(nullptr));
}

TEST(SocketAddress, ResolvesLiteralsNamesAndReportsUnknownNames) {
  std::vector<NetAddress> found;
  ASSERT_TRUE(ResolveHost("127.0.0.1", found));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].text, "127.0.0.1");

  // The same vector is passed again, and one entry afterwards shows that a lookup replaces the old
  // contents and does not add to them.
  ASSERT_TRUE(ResolveHost("::1", found));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].text, "::1");

  ASSERT_TRUE(ResolveHost("localhost", found));
  bool loopback = false;
  // Depending on the system's setup the name gives the IPv4 address, the IPv6 one or both.
  for (const auto& a : found) loopback |= a.text == "127.0.0.1" || a.text == "::1";
  EXPECT_TRUE(loopback);

  // The top-level name "invalid" is reserved and never resolves. The failed lookup must also empty
  // the vector, which still held the addresses of localhost.
  EXPECT_FALSE(ResolveHost("no-such-host.invalid", found));
  EXPECT_TRUE(found.empty());
  EXPECT_FALSE(ResolveHost("", found));
}

TEST(SocketStream, ConnectsByNameTryingEachAddress) {
  LoopbackListener server;
  server.serve([](int c) { Send(c, "200 hello\r\n"); });
  std::vector<NetAddress> found;
  ASSERT_TRUE(ResolveHost("localhost", found));
  SocketStream s;
  bool connected = false;
  // localhost may resolve to an IPv6 address first, where nobody listens. The same stream must be
  // able to connect again after such a failure.
  for (const auto& a : found)
    if ((connected = s.connect(a, server.port()))) break;
  ASSERT_TRUE(connected);
  char line[1000];
  ASSERT_TRUE(s.readLine(line, sizeof line));
  EXPECT_STREQ(line, "200 hello\r\n");
}

TEST(SocketStream, ReadsLinesWithTheirEndsAndLongLinesInPieces) {
  // Read with a buffer of 1000, the line comes as 999 characters plus the closing zero, then as
  // the remaining 501 with the line end.
  const std::string longLine = std::string(1500, 'a') + "\r\n";
  LoopbackListener server;
  server.serve([&](int c) {
    Send(c, "200 ready\r\n211 3 1 3 misc.test\r\n");
    Send(c, "partial ");  // one line over two segments
    // The pause makes it likely that the two halves arrive in separate reads, so the stream has to
    // hold the first until the line is complete.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Send(c, "line\r\n");
    Send(c, longLine);
    // The length is given because the literal would otherwise end at its zero byte: 3 + 1 + 6 + 2
    // for the first line and 3 for the second make 15. The reader drops the zero and joins the
    // text around it.
    Send(c, std::string("NUL\0inside\r\n.\r\n", 15));  // a NUL ends nothing
    Send(c, "bare LF\nlast without end");
  });
  SocketStream s;
  ASSERT_TRUE(s.connect(Loopback(), server.port()));
  EXPECT_EQ(ReadAll(s, 1000),
            (std::vector<std::string>{"200 ready\r\n", "211 3 1 3 misc.test\r\n",
                                      "partial line\r\n", std::string(999, 'a'),
                                      std::string(501, 'a') + "\r\n", "NULinside\r\n", ".\r\n", "bare LF\n",
                                      "last without end"}));
  EXPECT_EQ(s.state(), SocketStream::Closed);
  char buf[8];
  EXPECT_FALSE(s.readLine(buf, sizeof buf));
}

TEST(SocketStream, ReadTimeoutLeavesTheStreamUsable) {
  std::promise<void> timedOut;
  auto released = timedOut.get_future();
  LoopbackListener server;
  server.serve([&](int c) {
    // The limit lets the script end even if the test stops before it keeps the promise.
    released.wait_for(std::chrono::seconds(10));
    Send(c, "late reply\r\n");
  });
  SocketStream s;
  ASSERT_TRUE(s.connect(Loopback(), server.port()));
  s.setReadTimeout(100);
  char line[100];
  EXPECT_FALSE(s.readLine(line, sizeof line));
  EXPECT_EQ(s.state(), SocketStream::TimedOut);
  // Released only after the time-out was seen, so the reply cannot come too early.
  timedOut.set_value();
  s.setReadTimeout(10'000);
  ASSERT_TRUE(s.readLine(line, sizeof line));
  EXPECT_STREQ(line, "late reply\r\n");
  EXPECT_EQ(s.state(), SocketStream::Ok);
}

TEST(SocketStream, OutputIsBufferedUntilFlushAndSentWhole) {
  const std::string article(1 << 20, 'z');  // far more than the socket buffers take at once
  std::promise<std::string> first, rest;
  LoopbackListener server;
  server.serve([&](int c) {
    first.set_value(Receive(c, 18));
    rest.set_value(Receive(c, article.size()));
  });
  SocketStream s;
  ASSERT_TRUE(s.connect(Loopback(), server.port()));
  // The 17 bytes counted here and the single one written next make the 18 that the server's first
  // Receive asks for.
  EXPECT_EQ(s.printf("group %s\r\n", "misc.test"), 17);
  EXPECT_TRUE(s.write("x", 1));
  auto head = first.get_future();
  // Nothing is sent before the flush.
  EXPECT_EQ(head.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  EXPECT_TRUE(s.flush());
  // Waiting here before the article is written keeps Receive from taking some of it into the head.
  EXPECT_EQ(head.get(), "group misc.test\r\nx");
  EXPECT_TRUE(s.write(article.data(), article.size()));
  // One send may take only part of a megabyte, so the flush has to go on until the rest is out.
  EXPECT_TRUE(s.flush());
  EXPECT_EQ(rest.get_future().get(), article);
}

TEST(SocketStream, WritingToAClosedPeerFailsWithoutKillingTheProcess) {
  LoopbackListener server;
  server.serve([](int c) {
    // 13 is the length of "mode reader" with its line end.
    Receive(c, 13);     // only once the client is surely connected
    linger hard{1, 0};  // close with a reset
    ::setsockopt(c, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
  });
  SocketStream s;
  ASSERT_TRUE(s.connect(Loopback(), server.port()));
  s.printf("mode reader\r\n");
  ASSERT_TRUE(s.flush());
  char line[16];
  EXPECT_FALSE(s.readLine(line, sizeof line));
  // A reset by the peer counts as closed, not as an error.
  EXPECT_EQ(s.state(), SocketStream::Closed);
  bool failed = false;
  // A write can still succeed before the end of the connection is noticed, so it is repeated with
  // short pauses, for about half a second at most.
  for (int i = 0; i < 100 && !failed; ++i) {
    s.printf("quit\r\n");
    failed = !s.flush();
    if (!failed) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(failed);  // and no SIGPIPE ended the test
}

TEST(SocketStream, RefusedConnectionIsAnError) {
  USHORT port;
  {
    LoopbackListener gone;  // a port that was just free and now has no listener
    port = gone.port();
  }
  SocketStream s;
  // The refusal comes at once; the five seconds are only an upper limit. Error, not TimedOut, has
  // to be the state.
  EXPECT_FALSE(s.connect(Loopback(), port, 5'000));
  EXPECT_FALSE(s.isOpen());
  EXPECT_EQ(s.state(), SocketStream::Error);
  char line[16];
  EXPECT_FALSE(s.readLine(line, sizeof line));
  EXPECT_FALSE(s.flush());
}

TEST(SocketStream, ConnectGivesUpAfterItsTimeout) {
  // With the accept queue full the kernel drops further handshakes, so the
  // next connection attempt hangs like one to a silent host.
  LoopbackListener full(0);
  // Keeps the earlier connections open, as closing them could free places in the queue.
  std::vector<std::unique_ptr<SocketStream>> held;
  bool timedOut = false;
  // How many connections still fit with a backlog of 0 is up to the kernel, so several are tried.
  // The first failure ends the loop and must be a time-out.
  for (int i = 0; i < 8 && !timedOut; ++i) {
    auto s = std::make_unique<SocketStream>();
    if (!s->connect(Loopback(), full.port(), 200)) {
      timedOut = s->state() == SocketStream::TimedOut;
      break;
    }
    held.push_back(std::move(s));
  }
  EXPECT_TRUE(timedOut);
}
