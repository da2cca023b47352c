// The download pass against a scripted server: what it asks for, what goes
// into the offline file, what it says, and what it keeps when it cannot end.
#include "offline/offline_worker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <thread>

#include "offline/offline_marks_file.h"
#include "offline_fixture.h"
#include "platform/os/services.h"
#include "support/app_sandbox.h"
#include "support/scripted_nntp.h"

namespace {

using Reply = ScriptedNntpServer::Reply;
using Lines = std::vector<std::string>;
using twtest::ReadTextFile;
using twtest::WriteTextFile;

// Thirty seconds as an upper limit: a wait that runs out fails the test instead of hanging it.
constexpr int kWaitMs = 30'000;

// Collects the texts a pass shows, in order. The mutex guards the list, and texts() returns a
// copy, so the caller holds no reference into it once the lock is gone.
class StatusRecorder final : public nntp::StatusSink {
 public:
  void show(PCSZ text) override {
    std::lock_guard<std::mutex> lock(mutex_);
    texts_.emplace_back(text);
  }
  Lines texts() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return texts_;
  }

 private:
  mutable std::mutex mutex_;
  Lines texts_;
};

// The lines of an article as the server holds it, before dot-stuffing.
Lines Article(const std::string& group, long number, const Lines& body) {
  Lines lines = {"From: poster@example.invalid", "Subject: article " + std::to_string(number),
                 "Newsgroups: " + group, ""};
  lines.insert(lines.end(), body.begin(), body.end());
  return lines;
}

std::string ReplyLine(long number) {
  return "220 " + std::to_string(number) + " <" + std::to_string(number) + "@example.invalid>";
}

// The entry a pass stores for that article: the body in the transfer form.
std::string StoredEntry(const std::string& group, long number, const Lines& stuffedBody) {
  // Article() only puts a header before the lines it gets, so it also serves for a body that is
  // already stuffed: what the server holds as "." is passed in here as "..". The tag line and the
  // reply line come first, and a single dot ends the entry.
  std::string e = "Tidewell-newsgroup: " + group + "\r\n" + ReplyLine(number) + "\r\n";
  for (const std::string& l : Article(group, number, stuffedBody)) e += l + "\r\n";
  return e + ".\r\n";
}

// A news server with a few articles per group; GROUP selects, ARTICLE
// answers from the selected group or with 423.
class ArticleServer {
 public:
  // The handlers read the members when a command comes, so articles and faults set after
  // construction still count. They capture this, so the object must stay where it was built.
  ArticleServer() {
    srv_.on("group ", [this](const std::string& cmd) {
      group_ = cmd.substr(6);
      if (group_ == silentGroup_) return Reply::Silent();
      // The numbers in the 211 reply are fixed and not taken from articles_. A group without
      // articles is selected too and shows only by the 423 for each number.
      return Reply{"211 3 1 3 " + group_};
    });
    srv_.on("article ", [this](const std::string& cmd) {
      const long n = std::stol(cmd.substr(8));
      const auto it = articles_.find({group_, n});
      if (it == articles_.end()) return Reply{"423 No such article number in this group"};
      Reply r = Reply::Multi(ReplyLine(n), Article(group_, n, it->second));
      // Cuts the reply 40 bytes beyond the length of its first line, so the client already has the
      // 220 when the article breaks off.
      if (n == dropAt_) r.dropAfter = r.lines[0].size() + 40;
      if (n == holdAt_) r.hold = true;
      return r;
    });
    srv_.on("authinfo user", Reply{"381 PASS required"});
    srv_.on("authinfo pass", Reply{"502 Authentication error"});
  }
  void add(const std::string& group, long number, Lines body = {"body"}) {
    articles_[{group, number}] = std::move(body);
  }
  void dropIn(long number) { dropAt_ = number; }
  void holdAt(long number) { holdAt_ = number; }
  void silentAt(const std::string& group) { silentGroup_ = group; }
  ScriptedNntpServer& server() { return srv_; }

 private:
  ScriptedNntpServer srv_;
  std::map<std::pair<std::string, long>, Lines> articles_;
  std::string group_, silentGroup_;
  long dropAt_ = -1, holdAt_ = -1;
};

class OfflinePassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ostest::SetSilentBeeps(true);
    server_.add("comp.os", 1, {"first", ".", "...", "after the dots"});
    // comp.os has no article 2, and comp.os.os2 has a number 1 as well, so the tests meet a gap
    // and a number that two groups share.
    server_.add("comp.os", 3);
    server_.add("comp.os.os2", 1, {"in os2"});
  }
  void TearDown() override { ostest::SetSilentBeeps(false); }

  // Runs one pass on a new connection. The server starts with the first call and goes on, so its
  // list of commands grows over the passes of a test. A read timeout of 0 leaves the connection's
  // own.
  Lines Run(bool keep = false, int readTimeoutMs = 0) {
    if (!started_) started_ = server_.server().start();
    EXPECT_TRUE(started_);
    start_.newsServer = server_.server().server();
    start_.keepOfflineFile = keep;
    nntp::ServerConnection conn;
    if (readTimeoutMs) conn.setReadTimeout(readTimeoutMs);
    StatusRecorder status;
    RunOfflinePass(start_, conn, status);
    return status.texts();
  }

  AppSandbox sandbox_;
  ArticleServer server_;
  OfflineStart start_;
  bool started_ = false;
};

// An entry of a group that no test downloads; finding it unchanged shows that the file was not
// replaced.
const std::string kOldOffline = offlinetest::Entry("tw.old", 7);

TEST_F(OfflinePassTest, FetchesTheMarksInOrderWithOneGroupCommandPerRun) {
  WriteTextFile("tidewell.off", kOldOffline);
  WriteTextFile("tidewell.oft", "comp.os 1\ncomp.os 2\ncomp.os.os2 1\ncomp.os 3\n");

  // "comp.os: 2" shows although the server answers that article with 423; a missing article does
  // not stop the pass.
  EXPECT_EQ(Run(), (Lines{"Connecting to Server..", "Connection Established.",
                          "Downloading Articles.", "comp.os: 1", "comp.os: 2", "comp.os.os2: 1",
                          "comp.os: 3", "Done."}));
  // GROUP is sent when the group differs from that of the mark before, so comp.os is selected
  // again after comp.os.os2; the marks are not gathered by group.
  EXPECT_EQ(server_.server().commands(),
            (Lines{"capabilities", "group comp.os", "article 1", "article 2", "group comp.os.os2",
                   "article 1", "group comp.os", "article 3"}));
  // Article 2 is gone from the server: no entry, not even a tag line. The
  // body's "." and "..." keep their transfer form and do not end the entry.
  EXPECT_EQ(ReadTextFile("tidewell.off"),
            StoredEntry("comp.os", 1, {"first", "..", "....", "after the dots"}) +
                StoredEntry("comp.os.os2", 1, {"in os2"}) + StoredEntry("comp.os", 3, {"body"}));
  EXPECT_FALSE(OsFileExists("tidewell.oft"));

  // Nothing marked since: the offline file stays.
  const std::string downloaded = ReadTextFile("tidewell.off");
  EXPECT_EQ(Run(), (Lines{"Connecting to Server..", "Connection Established.",
                          "Mark Articles For Download First."}));
  EXPECT_EQ(ReadTextFile("tidewell.off"), downloaded);
}

TEST_F(OfflinePassTest, AMarksFileWithoutAValidMarkChangesNothingAndSendsNothingOfIt) {
  const struct {
    const char* name;
    const char* marks;
  } cases[] = {
      {"an empty marks file", ""},
      {"lines that are no marks",
       "comp.os\ncomp.os 1 2\ncomp.os x\ncomp os\n 5\ncomp.os -1\ncomp\tos 1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteTextFile("tidewell.off", kOldOffline);
    WriteTextFile("tidewell.oft", c.marks);
    EXPECT_EQ(Run().back(), "Mark Articles For Download First.");
    EXPECT_EQ(ReadTextFile("tidewell.off"), kOldOffline);
    EXPECT_EQ(ReadTextFile("tidewell.oft"), c.marks);
  }
  // Nothing beyond the session's question for the server's capabilities.
  for (const std::string& command : server_.server().commands())
    EXPECT_EQ(command, "capabilities");
}

TEST_F(OfflinePassTest, BadLinesAmongMarksAreSkipped) {
  // Three of the five lines are marks. "quit" is itself a command of the protocol and would end
  // the session if it were sent as it stands.
  WriteTextFile("tidewell.oft", "comp.os 1\ncomp.os 3\r\nquit\nbad 1\r2\ncomp.os.os2 1\n");
  EXPECT_EQ(Run().back(), "Done.");
  // A CR before the line end is the file's own line end (text mode), not
  // the number's; "bad 1\r2" is no number.
  EXPECT_EQ(server_.server().commands(),
            (Lines{"capabilities", "group comp.os", "article 1", "article 3", "group comp.os.os2",
                   "article 1"}));
}

TEST_F(OfflinePassTest, APassThatCannotFinishKeepsTheOfflineFileAndTheMarks) {
  // When the server falls silent at comp.os.os2, both comp.os articles have already been fetched,
  // yet the offline file must still be the old one: a pass replaces it only when it is complete.
  const std::string marks = "comp.os 1\ncomp.os 3\ncomp.os.os2 1\n";
  const struct {
    const char* name;
    std::function<void(ArticleServer&)> arrange;
    int readTimeoutMs;
    const char* last;
    bool logIn = false;
  } cases[] = {
      {"the connection drops in the middle of an article",
       [](ArticleServer& s) { s.dropIn(3); }, 0,
       "Error, Connection lost. The marks are kept for the next download."},
      {"the server falls silent",
       [](ArticleServer& s) { s.silentAt("comp.os.os2"); }, 300,
       "Error, Connection lost. The marks are kept for the next download."},
      {"a greeting other than 200 shows the server's line",
       [](ArticleServer& s) { s.server().setGreeting({"201 reading only, no posting"}); }, 0,
       "201 reading only, no posting"},
      {"no greeting", [](ArticleServer& s) { s.server().setGreeting(Reply::Drop()); }, 0,
       "Connection Failed."},
      {"a refused login", [](ArticleServer&) {}, 0, "Invalid Login Name or Password", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has a server of its own, arranged before it starts; the fixture's server_ is not
    // started in this test.
    ArticleServer server;
    server.add("comp.os", 1);
    server.add("comp.os", 3);
    server.add("comp.os.os2", 1);
    c.arrange(server);
    ASSERT_TRUE(server.server().start());
    WriteTextFile("tidewell.off", kOldOffline);
    WriteTextFile("tidewell.oft", marks);
    OfflineStart start;
    start.newsServer = server.server().server();
    start.useAuthentication = c.logIn;
    start.loginName = "user";
    start.loginPassword = "wrong";
    nntp::ServerConnection conn;
    if (c.readTimeoutMs) conn.setReadTimeout(c.readTimeoutMs);
    StatusRecorder status;
    RunOfflinePass(start, conn, status);
    EXPECT_EQ(status.texts().back(), c.last);
    EXPECT_EQ(ReadTextFile("tidewell.off"), kOldOffline);
    EXPECT_EQ(ReadTextFile("tidewell.oft"), marks);
    server.server().release();
  }
}

TEST_F(OfflinePassTest, WithoutAServerTheReasonAndConnectionFailedShow) {
  WriteTextFile("tidewell.oft", "comp.os 1\n");
  // Run() is no use here, as it would put the scripted server's address into newsServer. The test
  // counts on nothing listening on port 1.
  OfflineStart start;
  start.newsServer = "127.0.0.1:1";
  nntp::ServerConnection conn;
  StatusRecorder status;
  RunOfflinePass(start, conn, status);
  EXPECT_EQ(status.texts(), (Lines{"Connecting to Server..", "Connect error", "Connection Failed."}));
  EXPECT_EQ(ReadTextFile("tidewell.oft"), "comp.os 1\n");
}

TEST_F(OfflinePassTest, KeepModeAddsToTheOfflineFileWithoutFetchingWhatItHas) {
  WriteTextFile("tidewell.oft", "comp.os 1\n");
  ASSERT_EQ(Run().back(), "Done.");
  const std::string first = ReadTextFile("tidewell.off");

  // The same article again, one of another group, and the first twice over.
  WriteTextFile("tidewell.oft", "comp.os 1\ncomp.os.os2 1\ncomp.os.os2 1\n");
  ASSERT_EQ(Run(true).back(), "Done.");
  EXPECT_EQ(ReadTextFile("tidewell.off"), first + StoredEntry("comp.os.os2", 1, {"in os2"}));
  // The list covers both passes, three commands each. In the second, comp.os 1 costs neither GROUP
  // nor ARTICLE since the file has it, and the repeated comp.os.os2 mark is asked for once.
  EXPECT_EQ(server_.server().commands(),
            (Lines{"capabilities", "group comp.os", "article 1", "capabilities", "group comp.os.os2",
                   "article 1"}));

  // Overwriting, the file holds this pass's articles only.
  WriteTextFile("tidewell.oft", "comp.os 3\n");
  ASSERT_EQ(Run(false).back(), "Done.");
  EXPECT_EQ(ReadTextFile("tidewell.off"), StoredEntry("comp.os", 3, {"body"}));
}

TEST_F(OfflinePassTest, MarksMadeWhileThePassRunsAreKeptForTheNext) {
  server_.holdAt(3);
  // Started here, with started_ set, so that Run() on the other thread does not start it again.
  ASSERT_TRUE(started_ = server_.server().start());
  WriteTextFile("tidewell.oft", "comp.os 1\ncomp.os 3\n");
  Lines texts;
  std::thread pass([&] { texts = Run(); });
  // The third command is the first ARTICLE, after "capabilities" and "group comp.os", so the pass
  // has read its marks by then; the held reply to article 3 keeps it from ending.
  ASSERT_TRUE(server_.server().waitForCommands(3, kWaitMs));
  ASSERT_TRUE(AppendOfflineMarks("comp.os.os2", {1}));
  server_.server().release();
  // texts is written by the other thread, so it may be read only after the join.
  pass.join();
  EXPECT_EQ(texts.back(), "Done.");
  // Only the two marks of this pass are taken out; removing the whole file would lose the new one.
  EXPECT_EQ(ReadTextFile("tidewell.oft"), "comp.os.os2 1\n");
}

// An offline file that cannot be put in place: the pass says so and keeps
// the marks, and leaves no half-written file behind.
TEST_F(OfflinePassTest, AnOfflineFileThatCannotBeWrittenKeepsTheMarks) {
  std::filesystem::create_directory("tidewell.off");  // nothing is renamed over a directory
  WriteTextFile("tidewell.oft", "comp.os 1\n");
  EXPECT_EQ(Run().back(), "Error, Cannot write tidewell.off. The marks are kept.");
  EXPECT_EQ(ReadTextFile("tidewell.oft"), "comp.os 1\n");
  std::vector<std::string> names;
  // Takes each name that starts with "tidewell.", so a temporary file left beside the offline file
  // would show up too. The sort below is needed because the iterator promises no order.
  for (const auto& e : std::filesystem::directory_iterator("."))
    if (e.path().filename().string().rfind("tidewell.", 0) == 0) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (Lines{"tidewell.off", "tidewell.oft"}));
}

}  // namespace
