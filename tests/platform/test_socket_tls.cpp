// Socket streams over TLS against a TLS server of the test's own on
// 127.0.0.1, with certificates made by openssl at test time: lines both
// ways, the certificate and name checks with their fingerprints, servers that
// do not speak TLS or go away during the handshake, TLS started after lines
// in clear, and the time limits.
#include "platform/os/socket.h"

#include "support/test_certs.h"
#include "support/tls_test_server.h"

#include <gtest/gtest.h>
#include <openssl/ssl.h>

#include <chrono>
#include <sys/socket.h>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

// Takes socket streams through real TLS handshakes: a script plays the server, the client connects
// in clear and startTls then does the handshake and fills in a TlsPeer. The handshake and the
// judgement of the certificate are separate results, so startTls returns Ok for an untrusted
// certificate too and the caller has to look at peer.trusted and peer.problem. The fixture names
// the test authority in an environment variable, which must be set before the handshake.
constexpr int kShortTimeoutMs = 200;
constexpr int kLongTimeoutMs = 10'000;

class SocketTls : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without certificates no handshake here could succeed, so the test stops with the reason they
    // could not be made.
    if (testcerts::Dir().empty()) GTEST_FAIL() << testcerts::Problem();
    ::setenv(kExtraCaFileVariable, testcerts::File("ca.pem").c_str(), 1);
  }
  // The environment belongs to the whole process; left set, the variable would reach the tests
  // that follow.
  void TearDown() override { ::unsetenv(kExtraCaFileVariable); }

  // Connects to the server's port on 127.0.0.1.
  bool Connect(SocketStream& s, const TlsTestServer& server) {
    // Always connects by number, so the name a test passes to startTls is independent of the
    // address in use.
    std::vector<NetAddress> found;
    return ResolveHost("127.0.0.1", found) && s.connect(found.front(), server.port());
  }

  // An empty result means that no line came: even a blank line would still carry its line end.
  std::string ReadLine(SocketStream& s, int size = 1000) {
    std::vector<char> buf(static_cast<std::size_t>(size));
    return s.readLine(buf.data(), size) ? std::string(buf.data()) : std::string();
  }
};

TEST_F(SocketTls, TrustedServerCarriesLinesBothWaysInTheSamePieces) {
  const std::string longLine = std::string(1500, 'b') + "\r\n";
  // A TLS record holds at most 16384 bytes of data, so this needs at least 64 of them.
  const std::string article(1 << 20, 'z');  // far more than one TLS record
  std::promise<std::string> command, body;
  TlsTestServer server;
  server.serve([&](TlsServerSide& side) {
    if (!side.accept("server")) return;
    side.send("200 secure news\r\n" + longLine);
    command.set_value(side.readLine());
    std::string got;
    // The server reads in pieces and stops at the full length, or at the first empty read if the
    // client goes away.
    while (got.size() < article.size()) {
      std::string line = side.readLine();
      if (line.empty()) break;
      got += line;
    }
    body.set_value(got);
    side.send("211 3 1 3 misc.test\r\n");
    side.sendCloseNotify();
  });
  SocketStream s;
  ASSERT_TRUE(Connect(s, server));
  TlsPeer peer;
  ASSERT_EQ(s.startTls("127.0.0.1", peer), TlsResult::Ok) << s.tlsError();
  EXPECT_TRUE(s.isTls());
  EXPECT_TRUE(peer.trusted) << peer.problem;
  EXPECT_EQ(peer.problem, "");
  // The expected value is taken from the certificate file, not from the connection.
  EXPECT_EQ(peer.fingerprint, testcerts::OpensslFingerprint(testcerts::File("server.pem")));

  EXPECT_EQ(ReadLine(s), "200 secure news\r\n");
  // The 1500 characters are cut exactly as without TLS: 999 in the first piece, then 501 and the
  // line end.
  EXPECT_EQ(ReadLine(s), std::string(999, 'b'));
  EXPECT_EQ(ReadLine(s), std::string(501, 'b') + "\r\n");
  s.printf("group %s\r\n", "misc.test");
  ASSERT_TRUE(s.flush());
  EXPECT_EQ(command.get_future().get(), "group misc.test\r\n");
  // The last z gives way to a line feed: the length stays at 1 MiB, where the server's loop stops,
  // and its last readLine has a line end to return at.
  ASSERT_TRUE(s.write(article.data(), article.size() - 1));
  ASSERT_TRUE(s.write("\n", 1));
  ASSERT_TRUE(s.flush());
  EXPECT_EQ(body.get_future().get(), article.substr(0, article.size() - 1) + "\n");
  EXPECT_EQ(ReadLine(s), "211 3 1 3 misc.test\r\n");
  // The server's close_notify ends the stream like a closed connection.
  EXPECT_EQ(ReadLine(s), "");
  EXPECT_EQ(s.state(), SocketStream::Closed);
}

TEST_F(SocketTls, CertificateIsCheckedAgainstTheCaAndTheNameAskedFor) {
  // The name may be a host name or an address of either family, and each kind of mismatch has its
  // own problem. The texts are those of OpenSSL's verification, so another release of the library
  // may word them differently.
  const struct {
    const char* certificate;
    const char* peerName;
    bool trusted;
    const char* problem;
  } cases[] = {
      {"server", "localhost", true, ""},
      {"server", "127.0.0.1", true, ""},
      {"server", "::1", true, ""},
      {"other", "localhost", false, "hostname mismatch"},
      {"other", "127.0.0.1", false, "IP address mismatch"},
      {"server", "news.example.org", false, "hostname mismatch"},
      {"selfsigned", "localhost", false, "self-signed certificate"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.certificate) + " as " + c.peerName);
    TlsTestServer server;
    server.serve([&](TlsServerSide& side) {
      // Reading after the handshake keeps the connection open until the client closes it.
      if (side.accept(c.certificate)) side.readLine();
    });
    SocketStream s;
    ASSERT_TRUE(Connect(s, server));
    TlsPeer peer;
    // Ok is expected in the untrusted rows as well; only the fields of peer differ.
    ASSERT_EQ(s.startTls(c.peerName, peer), TlsResult::Ok) << s.tlsError();
    EXPECT_EQ(peer.trusted, c.trusted);
    EXPECT_EQ(peer.problem, c.problem);
    EXPECT_EQ(peer.fingerprint,
              testcerts::OpensslFingerprint(testcerts::File(std::string(c.certificate) + ".pem")));
    s.close();
  }
}

TEST_F(SocketTls, TestCaIsTrustedOnlyThroughItsVariable) {
  ::unsetenv(kExtraCaFileVariable);
  TlsTestServer server;
  server.serve([](TlsServerSide& side) {
    if (side.accept("server")) side.readLine();
  });
  SocketStream s;
  ASSERT_TRUE(Connect(s, server));
  TlsPeer peer;
  // The name matches the certificate and the handshake completes. What is missing is the issuer,
  // so the problem is not a mismatch.
  ASSERT_EQ(s.startTls("localhost", peer), TlsResult::Ok) << s.tlsError();
  EXPECT_FALSE(peer.trusted);
  EXPECT_EQ(peer.problem, "unable to get local issuer certificate");
}

TEST_F(SocketTls, HandshakeFailuresEndWithoutHanging) {
  const struct {
    const char* what;
    std::function<void(TlsServerSide&)> script;
    TlsResult result;
  } cases[] = {
      {"a server greeting in plain text",
       [](TlsServerSide& side) {
         side.send("200 news.example.org InterNetNews NNRP server ready\r\n");
         // Holds the connection open, so that the client judges the greeting and does not see a
         // close instead.
         side.readLine();
       },
       TlsResult::NotTls},
      {"a server that closes after the client's hello",
       [](TlsServerSide& side) {
         // Waits for the start of the client's hello; the end of the script then closes the
         // connection.
         char hello[16];
         ::recv(side.fd(), hello, sizeof hello, 0);
       },
       TlsResult::Closed},
      {"a server that never answers",
       [](TlsServerSide& side) {
         // Silent for 600 ms, three times the limit given to the client.
         std::this_thread::sleep_for(std::chrono::milliseconds(kShortTimeoutMs * 3));
       },
       TlsResult::TimedOut},
      {"a server that offers no more than TLS 1.1",
       [](TlsServerSide& side) { side.accept("server", TLS1_1_VERSION); }, TlsResult::Failed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TlsTestServer server;
    server.serve(c.script);
    SocketStream s;
    ASSERT_TRUE(Connect(s, server));
    TlsPeer peer;
    // The limit is short for all rows, but only the silent server should reach it; the others have
    // to be told apart by their own result.
    EXPECT_EQ(s.startTls("localhost", peer, kShortTimeoutMs), c.result) << s.tlsError();
    EXPECT_FALSE(s.isTls());
    // After a failed handshake nothing may look like an accepted certificate, and an error text
    // must be there.
    EXPECT_FALSE(peer.trusted);
    EXPECT_NE(s.tlsError(), "");
    s.close();
  }
}

TEST_F(SocketTls, TlsStartedAfterLinesInClearDropsWhatArrivedInClear) {
  TlsTestServer server;
  server.serve([](TlsServerSide& side) {
    side.send("200 ready\r\n");
    // Goes on only after exactly this command; otherwise the script ends and closes the
    // connection.
    if (side.readLine() != "starttls\r\n") return;
    // A line slipped in behind the go-ahead must not pass as protected.
    side.send("382 continue with TLS negotiation\r\n101 injected\r\n");
    if (!side.accept("server")) return;
    side.send("101 capability list:\r\n");
    side.readLine();
  });
  SocketStream s;
  ASSERT_TRUE(Connect(s, server));
  EXPECT_EQ(ReadLine(s), "200 ready\r\n");
  s.printf("starttls\r\n");
  ASSERT_TRUE(s.flush());
  // Both lines were sent together, so the second may already sit in the stream's buffer when this
  // one is returned.
  EXPECT_EQ(ReadLine(s), "382 continue with TLS negotiation\r\n");
  TlsPeer peer;
  ASSERT_EQ(s.startTls("127.0.0.1", peer), TlsResult::Ok) << s.tlsError();
  EXPECT_TRUE(peer.trusted);
  // Must be the line sent after the handshake. Had startTls kept the buffer, "101 injected" would
  // come first.
  EXPECT_EQ(ReadLine(s), "101 capability list:\r\n");
}

TEST_F(SocketTls, ReadTimeoutOverTlsLeavesTheStreamUsable) {
  std::promise<void> timedOut;
  auto released = timedOut.get_future();
  TlsTestServer server;
  server.serve([&](TlsServerSide& side) {
    if (!side.accept("server")) return;
    // Ends by itself after ten seconds, should the test stop before it keeps the promise.
    released.wait_for(std::chrono::milliseconds(kLongTimeoutMs));
    side.send("late reply\r\n");
    // Keeps the connection open after the reply, so that its end does not interfere with the
    // checks.
    side.readLine();
  });
  SocketStream s;
  ASSERT_TRUE(Connect(s, server));
  TlsPeer peer;
  ASSERT_EQ(s.startTls("127.0.0.1", peer), TlsResult::Ok) << s.tlsError();
  s.setReadTimeout(kShortTimeoutMs);
  EXPECT_EQ(ReadLine(s), "");
  // The empty line alone could also mean a closed connection; the state tells the two apart.
  EXPECT_EQ(s.state(), SocketStream::TimedOut);
  timedOut.set_value();
  // The stream goes on with the same TLS session; the time-out has not ended it.
  s.setReadTimeout(kLongTimeoutMs);
  EXPECT_EQ(ReadLine(s), "late reply\r\n");
  EXPECT_EQ(s.state(), SocketStream::Ok);
}

TEST_F(SocketTls, ServerThatGoesAwayWithoutClosingTlsEndsTheStream) {
  TlsTestServer server;
  server.serve([](TlsServerSide& side) {
    if (side.accept("server")) side.send("200 ready\r\n");
    // The connection closes without close_notify.
  });
  SocketStream s;
  ASSERT_TRUE(Connect(s, server));
  TlsPeer peer;
  ASSERT_EQ(s.startTls("127.0.0.1", peer), TlsResult::Ok) << s.tlsError();
  EXPECT_EQ(ReadLine(s), "200 ready\r\n");
  EXPECT_EQ(ReadLine(s), "");
  // The same state as after a proper close_notify, so callers need not handle the two endings
  // separately.
  EXPECT_EQ(s.state(), SocketStream::Closed);
  bool failed = false;
  // The first writes may still be taken by the system before it learns that the peer is gone, so a
  // failure is awaited over several tries.
  for (int i = 0; i < 100 && !failed; ++i) {
    s.printf("quit\r\n");
    failed = !s.flush();
    if (!failed) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(failed);  // and no SIGPIPE ended the test
}

}  // namespace
