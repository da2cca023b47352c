// News sessions over TLS: TLS from the first byte and STARTTLS against the
// project's INN server, the login only after the upgrade, the trust
// question for a certificate no CA vouches for and what tidewell.tls then
// holds, and the ways TLS fails (plain text on the TLS port, a server that
// hangs up or falls silent in the handshake, STARTTLS offered and refused).
#include "nntp/certificate_trust.h"
#include "nntp/news_session.h"
#include "nntp/tls_session.h"

#include "connection_test_helpers.h"
#include "support/inn_server.h"
#include "support/scripted_nntp.h"
#include "support/test_certs.h"
#include "support/tls_test_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <vector>

namespace {

using nntp::NewsSession;
using Reply = ScriptedNntpServer::Reply;
using Lines = std::vector<std::string>;

// The first bounds the wait for a server that says nothing in the handshake. The second keeps a
// trust question open long enough for other workers to reach it.
constexpr int kShortTimeoutMs = 300;
constexpr int kAnswerDelayMs = 200;

// A fingerprint as a box shows it: the 32 bytes in two lines of 16, so the
// box never breaks a line inside a byte.
std::string AsShown(const std::string& fingerprint) {
  // 32 bytes as two hex digits each, with 31 colons between them, make 64 + 31 = 95 characters.
  // The first 16 bytes take 47 of them, so the colon at position 47 gives way to the line break
  // and the second half starts at 48.
  EXPECT_EQ(fingerprint.size(), 95u) << fingerprint;
  // EXPECT does not stop the function. Without this return a string shorter than 48 characters
  // would make substr throw.
  if (fingerprint.size() != 95) return fingerprint;
  return fingerprint.substr(0, 47) + "\n" + fingerprint.substr(48);
}

// A server in clear that lists STARTTLS (spelt `label`, as servers differ
// in case), answers it with `starttls` and then takes a login and a group.
void OfferStartTls(ScriptedNntpServer& srv, const Reply& starttls, const char* label) {
  // The list is the same whether or not the session logs in, and the login is answered with
  // success. A login that must not go out is thus caught by the recorded commands, not by a
  // refusal.
  srv.on("capabilities", Reply::Multi("101 Capability list:", {"VERSION 2", "READER", label}));
  srv.on("starttls", starttls);
  srv.on("group", Reply{"211 3 1 3 tw.test"});
  srv.on("authinfo user", Reply{"381 more"});
  srv.on("authinfo pass", Reply{"281 ok"});
}

// A session that selects tw.test, with the test login when `login` is set;
// `server` must outlive it.
nntp::NewsSessionArgs TwTestSession(const std::string& server, bool login) {
  // The arguments hold a pointer into the caller's string, so tests keep the address in a named
  // variable rather than passing a temporary.
  nntp::NewsSessionArgs args;
  args.server = server.c_str();
  args.group = "tw.test";
  if (login) args.login = {1, "reader", "secret"};
  return args;
}

// Records what a worker would show and answers the trust question.
struct AskingStatus final : nntp::StatusSink {
  // The default answer is no, so a test that does not expect a question also gets no trust entry
  // by accident.
  bool answer = false;
  std::atomic<int>* asked = nullptr;  // counts questions over several sinks
  Lines texts, questions, alerts;
  void show(PCSZ text) override { texts.emplace_back(text); }
  bool confirm(PCSZ caption, PCSZ text) override {
    questions.push_back(std::string(caption) + ": " + text);
    // Counting and the delay go together and are switched on by setting the pointer. Tests with a
    // single worker leave it null and do not wait.
    if (asked) {
      ++*asked;
      // A user takes a while to answer; the other workers meet the question
      // meanwhile.
      std::this_thread::sleep_for(std::chrono::milliseconds(kAnswerDelayMs));
    }
    return answer;
  }
  void alert(PCSZ caption, PCSZ text) override {
    alerts.push_back(std::string(caption) + ": " + text);
  }
};

// The server sends the reply and then hangs up. With a 382 it agrees to TLS and is gone before the
// handshake.
Reply Closing(Reply reply) {
  reply.then = Reply::Then::Close;
  return reply;
}

// An empty string stands for no text at all, which is how the case tables below write a session
// that shows nothing.
std::string Last(const Lines& texts) { return texts.empty() ? std::string() : texts.back(); }

// Each test is a run of its own in a user directory of its own.
class TlsSessionTest : public ::testing::Test {
 protected:
  // The trust file is named without a directory, so the working directory decides where it is read
  // and written. Refused certificates, the note about a login in clear and refused STARTTLS are
  // remembered for the whole run of the program; without the three resets one test would change
  // the outcome of the next.
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.file(""));
    nntp::ForgetRefusedCertificates();
    nntp::ResetUnencryptedLoginNote();
    nntp::ForgetStartTlsRefusals();
  }
  // This runs before the members are destroyed, so the process has left the temporary directory by
  // the time dir_ goes away.
  void TearDown() override { std::filesystem::current_path(previous_); }

  // The INN server is shared by the tests and may not be there. Tests that use it check
  // available() first and skip with its reason.
  InnServer& Inn() { return *InnServer::Shared(); }

  // Without a group the session is opened and no group is selected. The address pointer has to
  // last only for this call, so callers may pass a temporary string.
  NewsSession Open(nntp::ServerConnection& conn, const std::string& server, nntp::StatusSink& status,
                   const char* group = nullptr, bool login = false) {
    nntp::NewsSessionArgs args;
    args.server = server.c_str();
    args.greeting = nntp::GreetingTest::Ready;
    args.group = group;
    if (login) args.login = {1, InnServer::kAuthUser, InnServer::kAuthPassword};
    return nntp::OpenNewsSession(conn, args, status);
  }

  std::string SelfSignedFingerprint() {
    return testcerts::OpensslFingerprint(Inn().selfSignedCertFile());
  }
  // This is the entry as the trust file holds it: host, port and fingerprint with one blank
  // between them, without the line end.
  std::string SelfSignedEntry() {
    return "127.0.0.1 " + std::to_string(Inn().selfSignedPort()) + " " + SelfSignedFingerprint();
  }

  nntptest::TempDir dir_;
  std::filesystem::path previous_;
};

TEST_F(TlsSessionTest, BothFormsOfTlsCarryTheLoginAndTheGroupAgainstInn) {
  if (!Inn().available()) GTEST_SKIP() << Inn().skipReason();
  for (const std::string& server : {Inn().tlsServer(), Inn().startTlsServer()}) {
    SCOPED_TRACE(server);
    nntp::ServerConnection conn;
    AskingStatus status;
    ASSERT_EQ(Open(conn, server, status, InnServer::kAuthGroup, true), NewsSession::Open)
        << Last(status.texts);
    EXPECT_TRUE(conn.isTls());
    // The group command is the last one of the opening, so its reply is still in the line buffer.
    EXPECT_STREQ(conn.line, "211 2 1 2 tw.test.auth\r\n");
    // Encrypted, so no note about the login; nothing to ask either.
    EXPECT_EQ(status.texts, Lines{"Logging In..."});
    EXPECT_TRUE(status.questions.empty());
    // One more command shows that the session can be used after the upgrade and the login, not
    // just opened.
    ASSERT_TRUE(conn.send("body 1\r\n") && conn.readLine());
    EXPECT_EQ(std::string(conn.line).substr(0, 3), "222");
  }
}

TEST_F(TlsSessionTest, StartTlsComesBeforeTheLoginAndTheListIsAskedForAgain) {
  // A server in clear that offers STARTTLS, then refuses it or fails the
  // handshake: the login never goes out, reading alone goes on in clear
  // after a refusal only.
  const struct {
    const char* what;
    Reply starttls;
    bool login;
    NewsSession result;
    Lines commands;
    const char* status;
  } cases[] = {
      {"refused, with a login", Reply{"580 can not initiate TLS negotiation"}, true,
       NewsSession::Insecure, {"capabilities", "starttls"},
       "TLS failed: the server refused STARTTLS"},
      {"refused, reading only", Reply{"580 can not initiate TLS negotiation"}, false,
       NewsSession::Open, {"capabilities", "starttls", "group tw.test"}, ""},
      {"accepted, then the server hangs up", Closing(Reply{"382 continue with TLS negotiation"}),
       true, NewsSession::Insecure, {"capabilities", "starttls"},
       "TLS failed: the server closed the connection"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A port the system hands out again is another server.
    nntp::ForgetStartTlsRefusals();
    ScriptedNntpServer srv;
    OfferStartTls(srv, c.starttls, "starttls");
    ASSERT_TRUE(srv.start());
    nntp::ServerConnection conn;
    AskingStatus status;
    const std::string server = srv.server();
    EXPECT_EQ(nntp::OpenNewsSession(conn, TwTestSession(server, c.login), status), c.result);
    conn.close();
    // The connection is closed and the server stopped before the commands are compared, so a late
    // command could not be missed.
    srv.stop();
    EXPECT_EQ(srv.commands(), c.commands);
    EXPECT_EQ(Last(status.texts), c.status);
  }
}

TEST_F(TlsSessionTest, AServerThatRefusedStartTlsIsNotAskedAgainInTheRun) {
  // The first session reads only and meets the refusal (or an upgrade that
  // fails); what the second session sends and how it ends.
  const struct {
    const char* what;
    Reply starttls;
    bool login;
    NewsSession result;
    Lines commands;
    const char* status;
  } cases[] = {
      {"refused, then reading", Reply{"580 Error initializing TLS"}, false, NewsSession::Open,
       {"capabilities", "group tw.test"}, ""},
      {"refused, then a login", Reply{"580 Error initializing TLS"}, true, NewsSession::Insecure,
       {"capabilities"}, "TLS failed: the server refused STARTTLS"},
      {"accepted, then the server hangs up", Closing(Reply{"382 continue with TLS negotiation"}),
       false, NewsSession::Insecure, {"capabilities", "starttls"},
       "TLS failed: the server closed the connection"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    nntp::ForgetStartTlsRefusals();
    ScriptedNntpServer srv;
    OfferStartTls(srv, c.starttls, "STARTTLS");
    ASSERT_TRUE(srv.start());
    const std::string server = srv.server();
    std::size_t firstCommands = 0;
    {
      nntp::ServerConnection conn;
      AskingStatus status;
      nntp::OpenNewsSession(conn, TwTestSession(server, false), status);
      conn.close();
      // The server must have seen the end of the first session before its commands are counted;
      // otherwise some could be taken for commands of the second.
      ASSERT_TRUE(srv.waitForClosed(5000));
      firstCommands = srv.commands().size();
      // At least two commands must be there before the second one is looked at.
      ASSERT_GE(firstCommands, 2u);
      EXPECT_EQ(srv.commands()[1], "starttls");
    }
    nntp::ServerConnection conn;
    AskingStatus status;
    EXPECT_EQ(nntp::OpenNewsSession(conn, TwTestSession(server, c.login), status), c.result);
    EXPECT_EQ(conn.isOpen(), c.result == NewsSession::Open);
    conn.close();
    srv.stop();
    const Lines all = srv.commands();
    // The server records both sessions in one list. Skipping the first session's count leaves what
    // the second one sent: after capabilities, starttls and group, that is everything from the
    // fourth command on.
    EXPECT_EQ(Lines(all.begin() + static_cast<long>(firstCommands), all.end()), c.commands);
    EXPECT_EQ(Last(status.texts), c.status);
  }
}

TEST_F(TlsSessionTest, TheListThatCountsIsKeptOnTheConnectionUntilALogin) {
  if (!Inn().available()) GTEST_SKIP() << Inn().skipReason();
  // INN lists STARTTLS in clear only; it refuses it on the clear port.
  const struct {
    const char* what;
    std::string server;
    bool login;
    bool kept, startTls;
  } cases[] = {
      {"in clear after the refusal", Inn().server(), false, true, true},
      {"under TLS after the upgrade", Inn().startTlsServer(), false, true, false},
      {"after a login", Inn().startTlsServer(), true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    nntp::ServerConnection conn;
    AskingStatus status;
    ASSERT_EQ(Open(conn, c.server, status, c.login ? InnServer::kAuthGroup : nullptr, c.login),
              NewsSession::Open)
        << Last(status.texts);
    ASSERT_EQ(conn.capabilities() != nullptr, c.kept);
    // After a login the pointer is null, so the checks below must not be reached.
    if (!c.kept) continue;
    EXPECT_TRUE(conn.capabilities()->listed);
    EXPECT_TRUE(conn.capabilities()->over);
    EXPECT_EQ(conn.capabilities()->startTls, c.startTls);
  }
}

TEST_F(TlsSessionTest, AfterStartTlsTheListIsAskedAgainUnderTlsBeforeTheLogin) {
  ASSERT_FALSE(testcerts::Dir().empty()) << testcerts::Problem();
  const char* previous = std::getenv(kExtraCaFileVariable);
  // The value is copied because the pointer from getenv may no longer hold once setenv changes the
  // variable. An unset variable becomes an empty string, which the end of the test turns back into
  // unset.
  const std::string restore = previous ? previous : "";
  ::setenv(kExtraCaFileVariable, testcerts::File("ca.pem").c_str(), 1);
  // The server side fills these while the test waits for the session, so both take the lock. They
  // are declared before the server and so outlive it.
  Lines inClear, underTls;
  std::mutex lines;
  TlsTestServer server;
  server.serve([&](TlsServerSide& side) {
    auto record = [&](Lines& into, const std::string& line) {
      std::lock_guard<std::mutex> hold(lines);
      into.push_back(line.substr(0, line.find('\r')));
    };
    side.send("200 ready\r\n");
    // An empty line from readLine means the client has gone, as even a blank line would carry its
    // line end. This loop serves the part in clear and ends with the upgrade.
    for (std::string line; !(line = side.readLine()).empty();) {
      record(inClear, line);
      if (line == "capabilities\r\n") side.send("101 Capability list:\r\nVERSION 2\r\nSTARTTLS\r\n.\r\n");
      if (line != "starttls\r\n") continue;
      // A reply slipped in behind the go-ahead must not pass as one under TLS.
      side.send("382 continue with TLS negotiation\r\n281 injected\r\n");
      // If the handshake fails, the handler returns and underTls stays empty, which the comparison
      // at the end reports.
      if (!side.accept("server")) return;
      break;
    }
    // The same readLine and send now go through TLS. If the client had kept the 281 line from the
    // clear part, it would take it as the answer to its second capabilities command, and each
    // later reply would be one behind.
    for (std::string line; !(line = side.readLine()).empty();) {
      record(underTls, line);
      if (line == "capabilities\r\n")
        side.send("101 Capability list:\r\nVERSION 2\r\nAUTHINFO USER\r\n.\r\n");
      else if (line.rfind("authinfo user", 0) == 0)
        side.send("381 more\r\n");
      else if (line.rfind("authinfo pass", 0) == 0)
        side.send("281 ok\r\n");
      else if (line.rfind("group", 0) == 0)
        side.send("211 3 1 3 tw.test\r\n");
    }
  });
  {
    nntp::ServerConnection conn;
    AskingStatus status;
    nntp::NewsSessionArgs args;
    const std::string address = "127.0.0.1:" + std::to_string(server.port());
    args.server = address.c_str();
    args.group = "tw.test";
    args.login = {1, "reader", "secret"};
    EXPECT_EQ(nntp::OpenNewsSession(conn, args, status), NewsSession::Open) << Last(status.texts);
    EXPECT_TRUE(conn.isTls());
    EXPECT_STREQ(conn.line, "211 3 1 3 tw.test\r\n");
    // The list is compared whole, so a note about an unencrypted login would fail the test.
    EXPECT_EQ(status.texts, Lines{"Logging In..."});
  }
  if (restore.empty())
    ::unsetenv(kExtraCaFileVariable);
  else
    ::setenv(kExtraCaFileVariable, restore.c_str(), 1);
  // Each command is recorded before its reply is sent. The session has read the last reply, so
  // both lists are complete here.
  std::lock_guard<std::mutex> hold(lines);
  EXPECT_EQ(inClear, (Lines{"capabilities", "starttls"}));
  EXPECT_EQ(underTls, (Lines{"capabilities", "authinfo user reader", "authinfo pass secret",
                             "group tw.test"}));
}

TEST_F(TlsSessionTest, AServerThatSpeaksPlainTextAfterAgreeingToStartTlsIsLeft) {
  TlsTestServer server;
  std::atomic<bool> sawLogin{false};
  server.serve([&](TlsServerSide& side) {
    side.send("200 ready\r\n");
    if (side.readLine() != "capabilities\r\n") return;
    side.send("101 Capability list:\r\nVERSION 2\r\nSTARTTLS\r\n.\r\n");
    if (side.readLine() != "starttls\r\n") return;
    side.send("382 continue with TLS negotiation\r\n");
    // The server waits for the first handshake bytes before it sends plain text, so that text
    // arrives where the client expects the server's half of the handshake.
    char hello[16];
    if (::recv(side.fd(), hello, sizeof hello, 0) <= 0) return;
    side.send("200 still in plain text\r\n");
    // Whatever comes now would be a command sent after all.
    for (std::string line; !(line = side.readLine()).empty();)
      sawLogin = sawLogin || line.rfind("authinfo", 0) == 0;
  });
  nntp::ServerConnection conn;
  AskingStatus status;
  nntp::NewsSessionArgs args;
  const std::string address = "127.0.0.1:" + std::to_string(server.port());
  args.server = address.c_str();
  args.login = {1, "reader", "secret"};
  EXPECT_EQ(nntp::OpenNewsSession(conn, args, status), NewsSession::Insecure);
  EXPECT_EQ(Last(status.texts), "TLS failed: the server does not speak TLS");
  // Closing ends the server's read loop, which otherwise waits for another command.
  conn.close();
  EXPECT_FALSE(sawLogin);
}

TEST_F(TlsSessionTest, WithoutStartTlsTheLoginInClearIsNotedOncePerRun) {
  ScriptedNntpServer srv;
  srv.on("capabilities", Reply::Multi("101 Capability list:", {"VERSION 2", "READER"}));
  srv.on("authinfo user", Reply{"381 more"});
  srv.on("authinfo pass", Reply{"281 ok"});
  ASSERT_TRUE(srv.start());
  const std::string server = srv.server();
  // Both sessions log in to the same server in the same way. Only the first shows the note, and it
  // comes after the login text.
  const Lines expected[] = {{"Logging In...", "The login was sent unencrypted."},
                            {"Logging In..."}};
  for (const Lines& texts : expected) {
    nntp::ServerConnection conn;
    AskingStatus status;
    nntp::NewsSessionArgs args;
    args.server = server.c_str();
    args.login = {1, "reader", "secret"};
    EXPECT_EQ(nntp::OpenNewsSession(conn, args, status), NewsSession::Open);
    EXPECT_FALSE(conn.isTls());
    EXPECT_EQ(status.texts, texts);
  }
}

TEST_F(TlsSessionTest, HandshakesThatFailEndTheSessionSayingWhy) {
  if (!Inn().available()) GTEST_SKIP() << Inn().skipReason();
  // The scripted reply is used as the greeting, so these two act as soon as a client connects: one
  // closes, the other stays open without a word.
  ScriptedNntpServer hangsUp(Reply::Drop());
  ScriptedNntpServer silent(Reply::Silent());
  ASSERT_TRUE(hangsUp.start());
  ASSERT_TRUE(silent.start());
  const struct {
    const char* what;
    std::string server;
    const char* status;
  } cases[] = {
      {"plain text on the TLS port", "nntps://" + Inn().server(),
       "TLS failed: the server does not speak TLS"},
      {"a server that hangs up", "nntps://" + hangsUp.server(),
       "TLS failed: the server closed the connection"},
      {"a server that says nothing", "nntps://" + silent.server(),
       "TLS failed: no answer from the server"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    nntp::ServerConnection conn;
    AskingStatus status;
    // The short timeout applies to the handshake. The silent server would otherwise hold the test
    // for the full default wait.
    EXPECT_EQ(nntp::OpenServerConnection(conn, c.server.c_str(), status, nntp::kNntpPort,
                                         kShortTimeoutMs),
              nntp::kNoConnection);
    EXPECT_FALSE(conn.isOpen());
    // The return value is the same as for a refused connection or an unknown host; secureFailed()
    // is what tells a TLS failure apart.
    EXPECT_TRUE(conn.secureFailed());
    EXPECT_EQ(status.texts, Lines{c.status});
  }
}

TEST_F(TlsSessionTest, ACertificateForAnotherNameIsAskedAboutAndRefused) {
  ASSERT_FALSE(testcerts::Dir().empty()) << testcerts::Problem();
  // The CA of the certificate is trusted; only the name is wrong.
  const char* previous = std::getenv(kExtraCaFileVariable);
  const std::string restore = previous ? previous : "";
  ::setenv(kExtraCaFileVariable, testcerts::File("ca.pem").c_str(), 1);
  TlsTestServer server;
  server.serve([](TlsServerSide& side) {
    // After the handshake the server reads once, which keeps the connection open while the client
    // looks at the certificate and asks.
    if (side.accept("other")) side.readLine();
  });
  const std::string address = "nntps://127.0.0.1:" + std::to_string(server.port());
  nntp::ServerConnection conn;
  AskingStatus status;
  EXPECT_EQ(nntp::OpenServerConnection(conn, address.c_str(), status), nntp::kNoConnection);
  ASSERT_EQ(status.questions.size(), 1u);
  // The address is a number, so the certificate is checked against an IP address, and the reason
  // in the box says so. The fingerprint is worked out from the certificate file, not taken from
  // the session.
  EXPECT_EQ(status.questions[0],
            "Server certificate: The certificate of 127.0.0.1:" + std::to_string(server.port()) +
                " is not trusted: IP address mismatch.\n\nSHA-256 fingerprint:\n" +
                AsShown(testcerts::OpensslFingerprint(testcerts::File("other.pem"))) +
                "\n\nTrust this server's certificate?");
  EXPECT_EQ(status.texts, Lines{"Certificate not trusted."});
  // A refusal leaves no file behind; it is not stored as an entry of another kind.
  EXPECT_FALSE(std::filesystem::exists(nntp::kTrustFileName));
  if (restore.empty())
    ::unsetenv(kExtraCaFileVariable);
  else
    ::setenv(kExtraCaFileVariable, restore.c_str(), 1);
}

TEST_F(TlsSessionTest, ASelfSignedCertificateTrustedOnceIsTrustedSilentlyAfter) {
  if (!Inn().available()) GTEST_SKIP() << Inn().skipReason();
  {
    nntp::ServerConnection conn;
    AskingStatus status;
    status.answer = true;
    ASSERT_EQ(Open(conn, Inn().selfSignedServer(), status, InnServer::kThreadsGroup),
              NewsSession::Open);
    ASSERT_EQ(status.questions.size(), 1u);
    EXPECT_EQ(status.questions[0],
              "Server certificate: The certificate of 127.0.0.1:" +
                  std::to_string(Inn().selfSignedPort()) +
                  " is not trusted: self-signed certificate.\n\nSHA-256 fingerprint:\n" +
                  AsShown(SelfSignedFingerprint()) + "\n\nTrust this server's certificate?");
  }
  // The file holds one entry and then a lone dot as its end mark, with CR LF line ends.
  EXPECT_EQ(nntptest::FileBytes(nntp::kTrustFileName), SelfSignedEntry() + "\r\n.\r\n");
  // The mask leaves the nine permission bits. Read and write for the owner must be set and nothing
  // for group or others.
  EXPECT_EQ(std::filesystem::status(nntp::kTrustFileName).permissions() &
                std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  nntp::ServerConnection again;
  AskingStatus status;
  // This sink would answer no, so the session can open only because no question comes up.
  EXPECT_EQ(Open(again, Inn().selfSignedServer(), status, InnServer::kThreadsGroup),
            NewsSession::Open);
  EXPECT_TRUE(status.questions.empty());
  EXPECT_STREQ(again.line, "211 9 1 9 tw.test.threads\r\n");

  // Trusted for that host and port only: by name it is another server.
  nntp::ServerConnection byName;
  AskingStatus other;
  const std::string named = "nntps://localhost:" + std::to_string(Inn().selfSignedPort());
  EXPECT_EQ(Open(byName, named, other), NewsSession::Insecure);
  EXPECT_EQ(other.questions.size(), 1u);
}

TEST_F(TlsSessionTest, ATrustThatCannotBeSavedIsSaidAndHoldsForTheRun) {
  if (!Inn().available()) GTEST_SKIP() << Inn().skipReason();
  // tidewell.tls cannot be replaced while a directory stands in its place.
  std::filesystem::create_directory(nntp::kTrustFileName);
  // The first session asks, gets a yes and reports the failed save, yet it opens. The second finds
  // no entry on disk but asks nothing and shows nothing, so the answer must be held in memory.
  const Lines expected[] = {{"Cannot save tidewell.tls"}, {}};
  for (const Lines& texts : expected) {
    nntp::ServerConnection conn;
    AskingStatus status;
    status.answer = true;
    EXPECT_EQ(Open(conn, Inn().selfSignedServer(), status, InnServer::kThreadsGroup),
              NewsSession::Open);
    EXPECT_EQ(status.questions.size(), texts.empty() ? 0u : 1u);
    EXPECT_EQ(status.texts, texts);
  }
}

TEST_F(TlsSessionTest, ARefusedCertificateIsNotAskedAboutAgainInTheRun) {
  if (!Inn().available()) GTEST_SKIP() << Inn().skipReason();
  // The second round starts with a new connection and a new sink, so only memory kept outside them
  // can hold back the question. The session ends with the same text both times.
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt);
    nntp::ServerConnection conn;
    AskingStatus status;
    EXPECT_EQ(Open(conn, Inn().selfSignedServer(), status), NewsSession::Insecure);
    EXPECT_EQ(status.questions.size(), attempt == 0 ? 1u : 0u);
    EXPECT_EQ(status.texts, Lines{"Certificate not trusted."});
    EXPECT_FALSE(conn.isOpen());
  }
  EXPECT_FALSE(std::filesystem::exists(nntp::kTrustFileName));
}

TEST_F(TlsSessionTest, ACertificateThatChangedIsRefusedWithABoxSayingSo) {
  if (!Inn().available()) GTEST_SKIP() << Inn().skipReason();
  const std::string port = std::to_string(Inn().selfSignedPort());
  // The fingerprint of another certificate is stored as the trusted one, so the server's real
  // certificate looks changed from the first session on.
  const std::string before = testcerts::OpensslFingerprint(testcerts::File("selfsigned2.pem"));
  ASSERT_TRUE(nntp::WriteTrustFile(
      {{"127.0.0.1", static_cast<USHORT>(Inn().selfSignedPort()), before}}));
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt);
    nntp::ServerConnection conn;
    AskingStatus status;
    status.answer = true;  // never asked: a changed certificate is no question
    EXPECT_EQ(Open(conn, Inn().selfSignedServer(), status), NewsSession::Insecure);
    EXPECT_TRUE(status.questions.empty());
    EXPECT_EQ(status.texts, Lines{"Certificate not trusted."});
    // The box belongs to the first attempt. The second is refused with the status text alone, so
    // several workers do not each raise a box.
    if (attempt == 0) {
      EXPECT_EQ(status.alerts,
                Lines{"Server certificate: The certificate of 127.0.0.1:" + port +
                      " is not the one trusted before.\n\nSHA-256 fingerprint now:\n" +
                      AsShown(SelfSignedFingerprint()) + "\n\nTrusted before:\n" + AsShown(before) +
                      "\n\nThe connection is refused."});
    } else {
      EXPECT_TRUE(status.alerts.empty());  // said once per run
    }
  }
  // The stored entry must stay as it was: the new certificate does not replace it, even with a
  // sink that would say yes.
  EXPECT_EQ(nntptest::FileBytes(nntp::kTrustFileName),
            "127.0.0.1 " + port + " " + before + "\r\n.\r\n");
}

TEST_F(TlsSessionTest, WorkersMeetingOneCertificateAtOnceAskOnce) {
  if (!Inn().available()) GTEST_SKIP() << Inn().skipReason();
  constexpr int kWorkers = 3;
  std::atomic<int> asked{0};
  // Each thread writes its own element, so the vector needs no lock. The starting value differs
  // from the expected one, so a worker that did nothing would show.
  std::vector<NewsSession> results(kWorkers, NewsSession::NoConnection);
  std::vector<std::thread> workers;
  for (int i = 0; i < kWorkers; ++i)
    workers.emplace_back([&, i] {
      // Connection and sink belong to the thread; the counter is the one thing the sinks share.
      // The index is captured by value, because the loop goes on changing it while the threads
      // start.
      nntp::ServerConnection conn;
      AskingStatus status;
      status.answer = true;
      status.asked = &asked;
      results[i] = Open(conn, Inn().selfSignedServer(), status);
    });
  for (auto& w : workers) w.join();
  // The first worker to meet the certificate asks for 200 ms. The others must wait for that answer
  // and use it: asking for themselves would raise the count, and going on without it would not end
  // in Open.
  EXPECT_EQ(asked.load(), 1);
  EXPECT_EQ(results, std::vector<NewsSession>(kWorkers, NewsSession::Open));
  EXPECT_EQ(nntp::ReadTrustFile().size(), 1u);
}

TEST(TrustFile, LinesThatAreNotEntriesAreLeftOut) {
  nntptest::TempDir dir;
  const std::string name = dir.file("tidewell.tls");
  {
    // Binary mode writes the bytes as given, so the CR LF line ends and the length of the long
    // line are exact on every platform.
    std::ofstream out(name, std::ios::binary);
    // Ports run from 1 to 65535, so 0 and 65536 are just outside on either side, and 56x starts
    // like a number but is not one. A line with too few or too many words is passed over, and
    // reading goes on with the next.
    out << "news.example.org 563 AA:BB\r\n"
           "short line\r\n"
           "host 0 AA:BB\r\n"
           "host 65536 AA:BB\r\n"
           "host 56x AA:BB\r\n"
           "one too many words here\r\n"
        // Far longer than any entry; what follows the first 511 bytes would
        // read as one.
        << std::string(511, 'x') << " evil.example 563 EE:FF\r\n"
        << "::1 8563 CC:DD\r\n"
           ".\r\n"
           "after.the.end 563 EE:FF\r\n";
  }
  const auto entries = nntp::ReadTrustFile(name.c_str());
  // The second entry stands behind all the bad lines, so none of them ended the reading. The entry
  // after the lone dot is not read.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].host, "news.example.org");
  EXPECT_EQ(entries[0].port, 563);
  EXPECT_EQ(entries[0].fingerprint, "AA:BB");
  // The words are split at blanks, so the colons of an IPv6 address stay part of the host.
  EXPECT_EQ(entries[1].host, "::1");
  EXPECT_EQ(entries[1].port, 8563);
  // A file that does not exist gives an empty list, the same as one without entries, which is the
  // state before a first certificate is trusted.
  EXPECT_TRUE(nntp::ReadTrustFile(dir.file("missing.tls").c_str()).empty());
}

}  // namespace
