// The connect-and-update run against the project's INN server: the counts
// it computes from the real group replies, the login the server demands,
// and queued posts that the server takes and serves back.
#include "connect_worker_fixture.h"

#include "nntp/server_connection.h"
#include "support/inn_server.h"

#include <unistd.h>

using namespace connecttest;

namespace {

// Dereferenced without a check, so Shared() has to yield an object even where no server can run;
// that is why each test asks available() first and skips with skipReason().
InnServer& Inn() { return *InnServer::Shared(); }

// Asks the server directly, on a connection of the test's own.
struct Reader {
  nntp::ServerConnection conn;
  nntptest::RecordedStatus status;

  // OpenServerConnection returns 0 on success. The greeting is read here so that the next readLine
  // gets the reply to the first command; after a failed open nothing is read.
  explicit Reader(const std::string& server) {
    if (nntp::OpenServerConnection(conn, server.c_str(), status) == 0) conn.readLine();
  }
  // SelectGroup leaves the server's answer in conn.line, and ParseGroupReply reads it from there.
  // When the selection fails, the caller gets a default reply, so callers assert code 211 before
  // they use low, high or count.
  nntp::GroupReply group(const char* name) {
    nntp::GroupReply reply;
    if (nntp::SelectGroup(conn, name)) nntp::ParseGroupReply(conn.line, reply);
    return reply;
  }
  // The data lines of a multi-line reply to `command`.
  std::vector<std::string> lines(const std::string& command) {
    std::vector<std::string> out;
    // Data lines follow only a 2xx status. Returning on anything else keeps the loop below from
    // waiting for lines after a refusal.
    if (!conn.send("%s\r\n", command.c_str()) || !conn.readLine() || conn.line[0] != '2') return out;
    while (conn.readLine() && !nntp::IsTerminatorLine(conn.line)) out.emplace_back(conn.line);
    // The lines keep their CRLF and a doubled leading dot, so expected values must contain both.
    return out;
  }
};

// Writes to the global settings, so it must run after any reset of them. A caller that wants a
// wrong password overwrites loginPassword afterwards.
void LogIn() {
  settings.useAuthentication = 1;
  std::snprintf(settings.loginName, sizeof settings.loginName, "%s", InnServer::kAuthUser);
  std::snprintf(settings.loginPassword, sizeof settings.loginPassword, "%s",
                InnServer::kAuthPassword);
}

// Expected list text comes from FormatSubscribedItem itself, so the tests pin the count and the
// group name, not the layout of the item.
std::string Item(long count, const char* group) {
  char text[180];
  FormatSubscribedItem(text, sizeof text, count, group, false);
  return text;
}

}  // namespace

TEST_F(ConnectWorkerTest, CountsFromTheServerWithoutALogin) {
  if (!Inn().available()) GTEST_SKIP() << Inn().skipReason();
  const nntp::GroupReply threads = Reader(Inn().server()).group(InnServer::kThreadsGroup);
  // The marks and the expected count below are computed from this reply, so the test stops here
  // without it.
  ASSERT_EQ(threads.code, 211);
  // In clear, over TLS from the first byte, and after STARTTLS.
  for (const std::string& server : {Inn().server(), Inn().tlsServer(), Inn().startTlsServer()}) {
    SCOPED_TRACE(server);
    // Each round rewrites group.sub as well, so all three connections start from the same marks.
    UseServer(server);
    // Two marks in the range and one the server never had.
    WriteTextFile("group.sub", std::string(InnServer::kThreadsGroup) + "\n0\n" +
                                   std::to_string(threads.low) + "\n" +
                                   std::to_string(threads.high) + "\n" +
                                   std::to_string(threads.high + 100) + "\n.\n" +
                                   InnServer::kEmptyGroup + "\n0\n.\n.\n");

    RunConnectWorker();

    // With articles 1 to 5, the marks are 1, 5 and 105. The first two lower the count from 5 to 3;
    // 105 is outside the range, takes nothing off and is gone from the marks afterwards. The group
    // needs different low and high numbers for this to hold.
    EXPECT_EQ(Items(), (std::vector<std::string>{Item(threads.count - 2, InnServer::kThreadsGroup),
                                                 Item(0, InnServer::kEmptyGroup)}));
    EXPECT_EQ(Marks(0), (std::vector<LONG>{static_cast<LONG>(threads.low),
                                           static_cast<LONG>(threads.high)}));
    EXPECT_EQ(Status(), "Done.");
    EXPECT_EQ(Connected.load(), 1);
    // Cleared so that the next round's 1 comes from its own run.
    Connected = 0;
  }
}

TEST_F(ConnectWorkerTest, TheAuthenticatingServerCountsAfterTheRightLoginOnly) {
  if (!Inn().available()) GTEST_SKIP() << Inn().skipReason();
  const struct {
    const char* what;
    bool logIn;
    const char* password;
    bool counted;
  } cases[] = {
      {"right login", true, InnServer::kAuthPassword, true},
      {"wrong password", true, "not-the-password", false},
      {"no login: the server answers GROUP with 480", false, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Wipes the login of the previous round, without which the last case would still send one. It
    // has to precede LogIn.
    settings = Settings{};
    UseServer(Inn().authServer());
    if (c.logIn) {
      LogIn();
      // Replaces the password LogIn has just stored; for the right login it writes the same one
      // again.
      std::snprintf(settings.loginPassword, sizeof settings.loginPassword, "%s", c.password);
    }
    WriteTextFile("group.sub", std::string(InnServer::kAuthGroup) + "\n0\n.\n.\n");
    // Beeps accumulate across rounds, and the failing cases expect exactly one.
    ostest::ClearBeeps();

    RunConnectWorker();

    if (c.counted) {
      // No marks are stored for the group, so nothing is taken off its two articles.
      EXPECT_EQ(Items(), std::vector<std::string>{Item(2, InnServer::kAuthGroup)});
      EXPECT_EQ(Status(), "Done.");
      EXPECT_EQ(Connected.load(), 1);
      EXPECT_TRUE(ostest::Beeps().empty());
    } else {
      EXPECT_TRUE(Items().empty());
      // A rejected password and a 480 without any login end in the same text, one beep and an
      // empty list.
      EXPECT_EQ(Status(), "Invalid Login Name or Password");
      EXPECT_EQ(Connected.load(), 0);
      EXPECT_EQ(ostest::Beeps().size(), 1u);
    }
    EXPECT_EQ(GroupsBusy.load(), 0);
    Connected = 0;
  }
}

TEST_F(ConnectWorkerTest, TwoQueuedPostsAreTakenAndServedBack) {
  if (!Inn().available()) GTEST_SKIP() << Inn().skipReason();
  UseServer(Inn().server());
  // The server keeps what earlier runs posted: the subjects of this one are
  // its own even when the test repeats in one process.
  static int run = 0;
  // Process 4711 gives "queued 4711.1" on its first run and "queued 4711.2" on a repeat.
  const std::string tag = "queued " + std::to_string(::getpid()) + "." + std::to_string(++run);
  auto message = [&](int n) {
    return "Path: tester\r\n"
           "From: tester@example.invalid (Tester)\r\n"
           "Newsgroups: " + std::string(InnServer::kPostGroup) + "\r\n"
           "Subject: " + tag + " #" + std::to_string(n) + "\r\n"
           "Distribution: local\r\n"
           "X-Newsreader: TideWell\r\n"
           "\r\n"
           "\r\n"
           "body " + std::to_string(n) + "\r\n"
           "..a line that began with a dot\r\n"
           ".\r\n";
  };
  // Each message ends with a line holding a single dot, which is what divides the two in the queue
  // file. The second blank line in a message already belongs to its body.
  WriteTextFile("post.txt", message(1) + message(2));
  WriteTextFile("group.sub", std::string(InnServer::kPostGroup) + "\n0\n.\n.\n");

  RunConnectWorker();

  EXPECT_EQ(Status(), "Done.");
  EXPECT_FALSE(OsFileExists("post.txt"));
  // Opened after the run, so that the group's range includes the new posts. The group is selected
  // first because xhdr and body take article numbers within the selected group.
  Reader reader(Inn().server());
  const nntp::GroupReply group = reader.group(InnServer::kPostGroup);
  ASSERT_EQ(group.code, 211);
  std::vector<std::string> subjects;
  for (const std::string& line :
       reader.lines("xhdr subject " + std::to_string(group.low) + "-" + std::to_string(group.high))) {
    // A line such as "7 queued 4711.1 #1" loses its number and first space but keeps its CRLF.
    // Searching for the tag with " #" keeps run 1 from matching run 11.
    if (line.find(tag + " #") != std::string::npos) subjects.push_back(line.substr(line.find(' ') + 1));
  }
  EXPECT_EQ(subjects, (std::vector<std::string>{tag + " #1\r\n", tag + " #2\r\n"}));
  // The highest number must be the second post, which holds only while nothing else posts to this
  // group.
  const std::vector<std::string> body = reader.lines("body " + std::to_string(group.high));
  EXPECT_EQ(body, (std::vector<std::string>{"\r\n", "body 2\r\n",
                                            "..a line that began with a dot\r\n"}));
}
