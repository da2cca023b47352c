// The connection steps against a scripted server on 127.0.0.1, for the
// replies and failures a real server will not give on demand: every login
// refusal code, a dropped line, silence, overlong lines.
#include "nntp/server_connection.h"
#include "platform/os/services.h"
#include "platform/os/textfile.h"

#include "connection_test_helpers.h"
#include "support/scripted_nntp.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

using namespace nntp;

namespace {

using namespace nntptest;
using Reply = ScriptedNntpServer::Reply;

// Connects to `server` and reads its greeting.
void Connect(ServerConnection& conn, ScriptedNntpServer& server, RecordedStatus& status) {
  // A gtest ASSERT needs a void function, so the connection comes in by reference. A failure here
  // leaves this helper but not the test that called it. Afterwards conn.line holds the greeting,
  // and the next line read belongs to the first command.
  ASSERT_EQ(OpenServerConnection(conn, server.server().c_str(), status), 0);
  ASSERT_TRUE(conn.readLine());
  ASSERT_TRUE(IsPostingGreeting(conn.line)) << conn.line;
}

// Lines sent exactly as given, line ends and all.
Reply Raw(std::vector<std::string> lines, Reply::Then then = Reply::Then::Continue) {
  Reply r(std::move(lines));
  r.raw = true;
  r.then = then;
  return r;
}

// The beep record is cleared before each test; a test that loops over cases has to clear it again
// itself.
class LoginExchange : public ::testing::Test {
 protected:
  void SetUp() override {
    ostest::SetSilentBeeps(true);
    ostest::ClearBeeps();
  }
};

}  // namespace

TEST(OpenServerConnection, ConnectsToADottedAddressAndToAName) {
  for (const char* host : {"127.0.0.1", "localhost"}) {
    ScriptedNntpServer server({"200 scripted ready"});
    ASSERT_TRUE(server.start());
    RecordedStatus status;
    ServerConnection conn;
    std::string setting = std::string(host) + ":" + std::to_string(server.port());
    // localhost may resolve to ::1 first, where nothing listens: the next
    // address is tried.
    ASSERT_EQ(OpenServerConnection(conn, setting.c_str(), status), 0) << host;
    ASSERT_TRUE(conn.readLine());
    EXPECT_STREQ(conn.line, "200 scripted ready\r\n");
    EXPECT_TRUE(status.texts.empty());
  }
}

TEST(OpenServerConnection, EachFailureLeavesItsOwnTextAndNoConnection) {
  std::string refused = "127.0.0.1:" + std::to_string(ClosedPort());
  // A bracket left open fails as a host, not as a port. A service name is not accepted as a port
  // number, and 70000 is above the highest port, 65535. The .invalid domain is reserved and does
  // not resolve.
  const struct {
    std::string setting;
    const char* text;
  } cases[] = {
      {"no-such-host.invalid", "No such computer"},
      {"", "No such computer"},
      {"[::1", "No such computer"},
      {refused, "Connect error"},
      {"127.0.0.1:nntp", "Invalid port number"},
      {"127.0.0.1:70000", "Invalid port number"},
  };
  for (const auto& c : cases) {
    RecordedStatus status;
    ServerConnection conn;
    EXPECT_EQ(OpenServerConnection(conn, c.setting.c_str(), status), kNoConnection) << c.setting;
    EXPECT_FALSE(conn.isOpen());
    EXPECT_EQ(status.texts, std::vector<std::string>{c.text}) << c.setting;
  }
}

TEST(OpenServerConnection, NoFreeDescriptorIsNoSocket) {
  std::string setting = "127.0.0.1:" + std::to_string(ClosedPort());
  // The lowest free descriptor shows how many are in use; allow no more.
  int probe = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(probe, 0);
  ::close(probe);
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
  rlimit tight = old;
  // RLIMIT_NOFILE is one above the highest descriptor allowed. If the probe got 7, then 0 to 6 are
  // taken and a limit of 7 leaves no number for a new socket. Descriptors already open go on
  // working.
  tight.rlim_cur = static_cast<rlim_t>(probe);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
  RecordedStatus status;
  ServerConnection conn;
  // The result is kept and the old limit put back before any check can fail or print, since the
  // limit holds for the whole process.
  int result = OpenServerConnection(conn, setting.c_str(), status);
  ::setrlimit(RLIMIT_NOFILE, &old);
  EXPECT_EQ(result, kNoConnection);
  EXPECT_EQ(status.texts, std::vector<std::string>{"No socket"});
}

TEST_F(LoginExchange, PassRepliesThatRefuseTheLoginAndThoseThatGoOn) {
  // These answer the password; the name gets 381 in every case. 482 lets the run go on while 481
  // ends it, so looking at the first two digits would not be enough.
  const struct {
    const char* reply;
    bool goesOn;
  } cases[] = {
      {"281 Authentication accepted", true},
      {"381 More authentication required", true},
      {"482 Authentication commands issued out of sequence", true},
      {"481 Authentication failed", false},
      {"500 What?", false},
      {"502 Permission denied", false},
      {"503 Not supported", false},
  };
  for (const auto& c : cases) {
    ostest::ClearBeeps();
    ScriptedNntpServer server;
    server.on("authinfo user", {"381 PASS required"});
    server.on("authinfo pass", {c.reply});
    ASSERT_TRUE(server.start());
    RecordedStatus status;
    {
      ServerConnection conn;
      Connect(conn, server, status);
      EXPECT_EQ(SendAuthInfo(conn, {1, "tester", "secret"}, status), c.goesOn) << c.reply;
    }
    // The block above has closed the connection, so the exchange is over when the commands are
    // read.
    EXPECT_EQ(server.commands(),
              (std::vector<std::string>{"authinfo user tester", "authinfo pass secret"}));
    std::vector<std::string> texts{"Logging In..."};
    if (!c.goesOn) texts.push_back("Invalid Login Name or Password");
    EXPECT_EQ(status.texts, texts) << c.reply;
    auto beeps = ostest::Beeps();
    if (c.goesOn) {
      EXPECT_TRUE(beeps.empty()) << c.reply;
    } else {
      ASSERT_EQ(beeps.size(), 1u) << c.reply;
      EXPECT_EQ(beeps[0].frequencyHz, 50u);
      EXPECT_EQ(beeps[0].ms, 500u);
    }
  }
}

TEST_F(LoginExchange, WithoutAuthenticationTheFirstCommandIsTheWorkersOwn) {
  ScriptedNntpServer server;
  server.on("group", {"211 3 1 3 tw.test.threads"});
  ASSERT_TRUE(server.start());
  RecordedStatus status;
  {
    ServerConnection conn;
    Connect(conn, server, status);
    EXPECT_TRUE(SendAuthInfo(conn, {0, "tester", "secret"}, status));
    ASSERT_TRUE(SelectGroup(conn, "tw.test.threads"));
    EXPECT_STREQ(conn.line, "211 3 1 3 tw.test.threads\r\n");
  }
  EXPECT_EQ(server.commands(), std::vector<std::string>{"group tw.test.threads"});
  EXPECT_TRUE(status.texts.empty());
  EXPECT_TRUE(ostest::Beeps().empty());
}

TEST_F(LoginExchange, ALineDroppedDuringTheLoginEndsTheWorkerWithoutARefusal) {
  ScriptedNntpServer server;
  // The server hangs up on the user name instead of answering. SendAuthInfo returns false as for a
  // refusal, but the text names the connection and there is no beep.
  server.on("authinfo user", Reply::Drop());
  ASSERT_TRUE(server.start());
  RecordedStatus status;
  ServerConnection conn;
  Connect(conn, server, status);
  EXPECT_FALSE(SendAuthInfo(conn, {1, "tester", "secret"}, status));
  EXPECT_EQ(status.texts, (std::vector<std::string>{"Logging In...", "Connection Failed."}));
  EXPECT_TRUE(ostest::Beeps().empty());
}

TEST_F(LoginExchange, LineBreaksInSettingsOrGroupNamesNeverReachTheServer) {
  ScriptedNntpServer server;
  ASSERT_TRUE(server.start());
  RecordedStatus status;
  {
    ServerConnection conn;
    Connect(conn, server, status);
    // Sent as it stands, this password would put the command list on a line of its own. Name and
    // password are both checked before the first send, so not even the user command goes out. In
    // the name, a bare line feed is enough to refuse.
    EXPECT_FALSE(SendAuthInfo(conn, {1, "tester", "secret\r\nlist"}, status));
    EXPECT_FALSE(SendAuthInfo(conn, {1, "tester\nx", "secret"}, status));
    EXPECT_FALSE(SelectGroup(conn, "tw.test\r\nlist"));
    // The line is left empty, so the greeting read earlier cannot be taken for a reply to the
    // refused group.
    EXPECT_STREQ(conn.line, "");
  }
  // Waiting for the close makes sure nothing is still on its way when received() is read.
  EXPECT_TRUE(server.waitForClosed(kServerWaitMs));
  EXPECT_EQ(server.received(), "");
  EXPECT_EQ(ostest::Beeps().size(), 2u);
}

TEST(CopyReplyToFile, CopiesEachLineAsReceivedUpToTheLoneDot) {
  // 999 characters fill the buffer; the rest of the line is a lone dot.
  const std::string longLine = "7 " + std::string(997, 'x') + ".\r\n";
  const struct {
    const char* name;
    std::vector<std::string> reply;
  } cases[] = {
      {"three lines", {"221 subject fields follow\r\n", "1 one\r\n", "2 two\r\n", "3 three\r\n", ".\r\n"}},
      {"no data lines", {"221 subject fields follow\r\n", ".\r\n"}},
      {"dot-stuffed data", {"221 head\r\n", "..stuffed\r\n", ".x\r\n", "ok\r\n", ".\r\n"}},
      {"line over 999 characters", {"221 subject fields follow\r\n", longLine, "8 short\r\n", ".\r\n"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> sent = c.reply;
    // This line follows the lone dot at once. Reading it after the copy shows that the copy
    // neither stopped early nor took a line too many.
    sent.push_back("223 after the reply\r\n");
    ScriptedNntpServer server;
    server.on("xhdr", Raw(sent));
    ASSERT_TRUE(server.start());
    TempDir dir;
    std::string name = dir.file("header.txt");
    RecordedStatus status;
    ServerConnection conn;
    Connect(conn, server, status);
    ASSERT_TRUE(conn.send("xhdr subject 0-\r\n"));
    // The first reply line is read before the copy, which takes it from conn.line and writes it
    // ahead of the lines it reads itself.
    ASSERT_TRUE(conn.readLine());
    ASSERT_TRUE(IsDataFollowing(conn.line));
    {
      TextFile file(name.c_str(), TextFile::Write);
      ASSERT_TRUE(file.isOpen());
      EXPECT_TRUE(CopyReplyToFile(file, conn)) << c.name;
      ASSERT_TRUE(file.close());
    }
    // The connection is left at the line after the reply.
    ASSERT_TRUE(conn.readLine());
    EXPECT_STREQ(conn.line, "223 after the reply\r\n") << c.name;
    // Each line keeps its CR, so the text file stores CR CR LF.
    std::string want;
    // The LF of each line is cut off and CR LF added, so a line ending in CR LF is expected to end
    // in CR CR LF. The closing dot is part of the file too.
    for (const auto& line : c.reply) want += line.substr(0, line.size() - 1) + "\r\n";
    EXPECT_EQ(FileBytes(name), want) << c.name;
  }
}

TEST(CopyReplyToFile, AReplyCutShortKeepsWhatArrivedAndIsNotCommitted) {
  for (Reply::Then ending : {Reply::Then::Close, Reply::Then::Silence}) {
    ScriptedNntpServer server;
    // One string carries two whole lines and the start of a third, so the reply ends in mid-line
    // and without its dot.
    server.on("xhdr", Raw({"221 subject fields follow\r\n1 one\r\n2 tw"}, ending));
    ASSERT_TRUE(server.start());
    TempDir dir;
    std::string plain = dir.file("head.txt"), rewritten = dir.file("header.txt");
    {
      TextFile old(rewritten.c_str(), TextFile::Write);
      old.puts("earlier group\n");
    }
    RecordedStatus status;
    ServerConnection conn;
    Connect(conn, server, status);
    // A short wait keeps the silent server from holding up the test; the closing one ends the read
    // by itself.
    conn.setReadTimeout(300);
    ASSERT_TRUE(conn.send("xhdr subject 0-\r\n"));
    ASSERT_TRUE(conn.readLine());
    {
      TextFile file(plain.c_str(), TextFile::Write);
      EXPECT_FALSE(CopyReplyToFile(file, conn));
    }
    EXPECT_EQ(conn.state(),
              ending == Reply::Then::Silence ? SocketStream::TimedOut : SocketStream::Closed);
    EXPECT_EQ(FileBytes(plain), "221 subject fields follow\r\r\n1 one\r\r\n2 tw");
    {
      // The same copy through a whole-file rewrite that commits only a
      // complete reply: the earlier file stays as it was.
      TextFileRewrite file(rewritten.c_str());
      ASSERT_TRUE(file.isOpen());
      // The connection has failed by now, so the head line is put into the buffer by hand. The
      // copy writes it, fails at the next read and returns false, and commit() is not reached.
      std::strcpy(conn.line, "221 subject fields follow\r\n");
      if (CopyReplyToFile(file.file(), conn)) file.commit();
    }
    EXPECT_EQ(FileBytes(rewritten), "earlier group\r\n");
  }
}
