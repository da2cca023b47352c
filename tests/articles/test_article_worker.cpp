// Fetching an article from a scripted server: the dot rules of the body,
// the refusals a real server gives only for articles that are gone, and
// requests made while a fetch runs.
#include "article_fetch_fixture.h"

#include "nntp/server_connection.h"
#include "offline/offline_fixture.h"
#include "support/scripted_nntp.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <vector>

using fetchtest::ArticleFetchTest;
using fetchtest::ReadTextFile;
using fetchtest::ViewText;
using Reply = ScriptedNntpServer::Reply;

namespace {

// The group replies below name this group too, so the two have to change together.
constexpr const char* kGroup = "tw.test";

// A reply whose lines go out as they stand: the caller writes each CR LF, any doubled dot and the
// closing dot line. That makes it possible to send bodies that break the rules or stop halfway,
// which Reply::Multi is not used for here.
Reply RawReply(std::vector<std::string> lines, Reply::Then then = Reply::Then::Continue) {
  Reply r{std::move(lines)};
  r.raw = true;
  r.then = then;
  return r;
}

// Scripts the answers a fetch needs before it asks for the body, so that a test adds only its own
// "body" reply. The subject comes before the sender on purpose: the view is expected to show them
// the other way round.
void ServeGroupAndHead(ScriptedNntpServer& srv) {
  srv.on("group", {"211 3 1 3 tw.test"});
  srv.on("head", Reply::Multi("221 1 <a@test> head", {"Subject: dots", "From: someone"}));
  srv.on("stat", {"223 1 <a@test> status"});
}

// True if a command starting with `prefix` has reached the server; rfind with position 0 matches
// only at the start. The commands are copied first, because both iterators must come from the same
// vector.
bool Sent(const ScriptedNntpServer& srv, const std::string& prefix) {
  const std::vector<std::string> commands = srv.commands();
  return std::any_of(commands.begin(), commands.end(),
                     [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
}

}  // namespace

TEST_F(ArticleFetchTest, BodyLinesFollowTheDotRules) {
  // With the dot this makes a line of 1000 characters before its CR LF. If a reader took 999
  // characters at a time, the remainder would be exactly ".\r\n", which must not be taken for the
  // end of the body.
  const std::string longLine(999, 'a');
  const struct {
    const char* what;
    std::vector<std::string> body;  // after the status line, as sent
    bool closeAfter;
    std::string stored;  // article.txt read back, and the view
    // False where the body never got its closing dot line: the text is kept, but the status must
    // not say "Done."
    bool done;
  } cases[] = {
      {"a doubled leading dot loses one", {"..hidden\r\n", "...three\r\n", "plain\r\n", ".\r\n"},
       false, ".hidden\r\n..three\r\nplain\r\n", true},
      {"a dot with text after it is data", {".x\r\n", ". \r\n", ".\r\n"}, false, ".x\r\n. \r\n", true},
      {"two dots alone are a line of one dot", {"..\r\n", "after\r\n", ".\r\n"}, false,
       ".\r\nafter\r\n", true},
      {"a lone dot ends the body", {"one\r\n", ".\r\n", "not body\r\n"}, false, "one\r\n", true},
      {"an empty body stores nothing", {".\r\n"}, false, "", true},
      {"a lone dot that is the rest of a long line is data", {longLine + ".\r\n", ".\r\n"}, false,
       longLine + ".\r\n", true},
      {"a closed connection ends the body", {"one\r\n", "two\r\n"}, true, "one\r\ntwo\r\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedNntpServer srv;
    ServeGroupAndHead(srv);
    // The status line is part of the raw reply, so it has to be put in front of the body lines by
    // hand.
    std::vector<std::string> lines{"222 1 <a@test> body\r\n"};
    lines.insert(lines.end(), c.body.begin(), c.body.end());
    srv.on("body", RawReply(lines, c.closeAfter ? Reply::Then::Close : Reply::Then::Continue));
    ASSERT_TRUE(srv.start());
    UseServer(srv.server());
    // Emptied so that a "Done." from the case before cannot pass for this one's.
    WinSetWindowText(StatusLine, "");

    ASSERT_TRUE(Fetch(kGroup, "1"));

    EXPECT_EQ(ReadTextFile(kArticleFileName), c.stored);
    // The view shows the header lines the head carries above the body.
    EXPECT_EQ(ViewText(), "From: someone\r\nSubject: dots\r\n\r\n" + c.stored);
    EXPECT_EQ(Text(StatusLine), c.done ? "Done." : "Connection Failed.");
    // Unlike the view, the file keeps the head as it was sent: the status line, the headers in the
    // server's order and the closing dot line.
    EXPECT_EQ(ReadTextFile(kHeadFileName),
              "221 1 <a@test> head\r\nSubject: dots\r\nFrom: someone\r\n.\r\n");
    EXPECT_EQ(ViewBusy.load(), 0);
  }
}

TEST_F(ArticleFetchTest, RefusedRepliesLeaveTheFilesAsTheyShould) {
  const struct {
    const char* what;
    Reply group, head, stat;
    std::string status;
    std::string headFile;
    bool bodySent;
    // Expected both in the view and in article.txt. In the last case there is no header, so the
    // view holds the body alone, without the blank line that otherwise separates the two.
    std::string body;
  } cases[] = {
      {"a group the server lacks", {"411 no such news group"}, {"221 unused"}, {"223 unused"},
       "No such group.", "", false, ""},
      {"an article gone: the server's own words",
       {"211 3 1 3 tw.test"},
       {"423 no such article number in this group"},
       {"423 no such article number in this group"},
       "423 no such article number in this group", "", false, ""},
      {"a header but no article", {"211 3 1 3 tw.test"},
       Reply::Multi("221 1 <a@test> head", {"Subject: x"}), {"430 no such article"},
       "430 no such article", "221 1 <a@test> head\r\nSubject: x\r\n.\r\n", false, ""},
      {"no header, the body still comes", {"211 3 1 3 tw.test"}, {"423 no header"},
       {"223 1 <a@test> status"}, "Done.", "", true, "body line\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedNntpServer srv;
    srv.on("group", c.group);
    srv.on("head", c.head);
    srv.on("stat", c.stat);
    srv.on("body", Reply::Multi("222 1 <a@test> body", {"body line"}));
    ASSERT_TRUE(srv.start());
    UseServer(srv.server());
    // Old text makes an empty view meaningful: the fetch itself must have cleared it.
    WinSetWindowText(ArticleView, "left from before");
    // SetUp deletes these only once, before the first case. Without this, the head.txt stored by
    // the third case would still be there in the fourth, which expects none.
    for (const char* f : {kHeadFileName, kArticleFileName}) DosDelete(f);

    ASSERT_TRUE(Fetch(kGroup, "1"));

    EXPECT_EQ(Text(StatusLine), c.status);
    // A refused group or STAT must end the fetch before BODY is sent, while a refused HEAD alone
    // must not.
    EXPECT_EQ(Sent(srv, "body"), c.bodySent);
    EXPECT_EQ(ViewText(), c.body);
    EXPECT_EQ(ReadTextFile(kHeadFileName), c.headFile);
    EXPECT_EQ(ReadTextFile(kArticleFileName), c.body);
    EXPECT_EQ(ViewBusy.load(), 0);
    // Whatever the end, the view has its pane back.
    EXPECT_TRUE(twtest::PlaceOf(ArticleView).visible);
    EXPECT_FALSE(twtest::PlaceOf(PlaceholderListBox).visible);
  }
}

// A server that misbehaves during the body: the fetch ends in bounded time
// and never says "Done." over a body that did not end.
TEST_F(ArticleFetchTest, MisbehavingBodiesEndTheFetchAndSaySo) {
  using namespace std::string_literals;
  // Both limits are globals, shortened so that the test runs quickly and set back at its end. They
  // catch different servers: the first one that falls silent, the second one that keeps sending
  // but too slowly.
  nntp::ServerReadTimeoutMs = 500;
  nntp::ServerReplyTimeLimitMs = 800;
  // The part of the slow reply that arrives at once. The 40 characters after it take about 40 * 50
  // = 2000 ms, past the limit of 800 ms, yet each gap of 50 ms is far below the read timeout of
  // 500 ms, so only the limit on the whole reply can end this fetch.
  const std::string trickled = "222 1 <a@test> body\r\nfirst\r\n";
  // The NUL case needs the s suffix on its literal: converted from a plain literal, the string
  // would end at the NUL and the dot line would never be sent.
  const struct {
    const char* what;
    Reply body;
    const char* number;
    const char* status;
    std::string view;
  } cases[] = {
      {"a NUL before the dot line", RawReply({"222 1 <a@test> body\r\nline\0one\r\n.\r\n"s}), "1",
       "Done.", "lineone\r\n"},
      {"cut off in the middle of a line", RawReply({"222 1 <a@test> body\r\nfirst\r\nsec"},
                                                   Reply::Then::Close),
       "1", "Connection Failed.", "first\r\nsec"},
      {"silent in the middle of the body",
       RawReply({"222 1 <a@test> body\r\nfirst\r\n"}, Reply::Then::Silence), "1",
       "Connection Failed.", "first\r\n"},
      {"a byte every 50 ms after the first line", Reply::Trickle(trickled + std::string(40, 'x') + "\r\n.\r\n", 50,
                                                                 trickled.size()),
       "1", "The server's reply took too long; the connection was closed.", "first\r\n"},
      {"an article number holding a line end", Reply::Multi("222 1 <a@test> body", {"x"}),
       "1\r\nquit", "This article number cannot be sent to the server.", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedNntpServer srv;
    ServeGroupAndHead(srv);
    srv.on("body", c.body);
    ASSERT_TRUE(srv.start());
    UseServer(srv.server());
    ASSERT_TRUE(Fetch(kGroup, c.number));
    EXPECT_EQ(Text(StatusLine), c.status);
    // Only as many characters as c.view holds are compared, because how much of an unfinished line
    // was stored depends on timing.
    EXPECT_EQ(ReadTextFile(kArticleFileName).substr(0, c.view.size()), c.view);
    EXPECT_EQ(ViewBusy.load(), 0);
  }
  // Later tests in this program use the same two globals and need the usual limits.
  nntp::ServerReadTimeoutMs = kDefaultReadTimeoutMs;
  nntp::ServerReplyTimeLimitMs = nntp::kReplyTimeLimitMs;
}

// A body past the size the program takes ends the fetch: what came of it is
// neither shown nor left in article.txt or a temporary.
TEST_F(ArticleFetchTest, ABodyLongerThanTheProgramTakesIsNeitherShownNorKept) {
  ScriptedNntpServer srv;
  ServeGroupAndHead(srv);
  srv.on("body", [](const std::string&) {
    const std::string line(998, 'b');
    std::vector<std::string> lines;
    // Each line counts as 998 + 2 bytes for its CR LF. The loop stops only when the count is above
    // kMaxReplyBytes, so the body alone exceeds the limit, whatever the status line adds.
    for (std::size_t bytes = 0; bytes <= nntp::kMaxReplyBytes; bytes += line.size() + 2) lines.push_back(line);
    return Reply::Multi("222 1 <a@test> body", lines);
  });
  ASSERT_TRUE(srv.start());
  UseServer(srv.server());
  WinSetWindowText(ArticleView, "left from before");
  // An earlier body is put there so that the empty file expected below shows that the old text is
  // gone as well as the new.
  twtest::WriteTextFile(kArticleFileName, "an earlier body\r\n");

  ASSERT_TRUE(Fetch(kGroup, "1"));

  EXPECT_EQ(Text(StatusLine), "The server's reply was too long; the connection was closed.");
  EXPECT_EQ(ViewText(), "");
  EXPECT_EQ(ReadTextFile(kArticleFileName), "");
  // A temporary given up halfway would be left in the current directory, where article.txt is
  // written.
  for (const auto& entry : std::filesystem::directory_iterator("."))
    EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
  EXPECT_EQ(ViewBusy.load(), 0);
}

// A fetch whose files cannot be saved (on a full disk the writes go into
// the temporary and only the commit fails; here a directory stands where
// the file goes) shows nothing and says which file it could not save, never
// "Done." over an empty body or the header of the article before.
TEST_F(ArticleFetchTest, AFetchWhoseFilesCannotBeSavedShowsNothingAndSaysSo) {
  const struct {
    const char* file;
    bool offline;  // from the offline message file
    const char* status;
  } cases[] = {
      {"head.txt", false, "Cannot save head.txt"},
      {"article.txt", false, "Cannot save article.txt"},
      {"head.txt", true, "Cannot save head.txt"},
      {"article.txt", true, "Cannot save article.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.offline ? " offline" : ""));
    ScriptedNntpServer srv;
    ServeGroupAndHead(srv);
    srv.on("body", Reply::Multi("222 1 <a@test> body", {"the body"}));
    ASSERT_TRUE(srv.start());
    UseServer(srv.server());
    if (c.offline) {
      // This must follow UseServer, which sets Connected to 1.
      Connected = 0;
      twtest::WriteTextFile("tidewell.off", offlinetest::Entry(kGroup, 1));
    }
    // Anything left under this name would keep create_directory from making the directory, so it
    // goes first.
    std::filesystem::remove(c.file);
    std::filesystem::create_directory(c.file);

    ASSERT_TRUE(Fetch(kGroup, "1"));

    EXPECT_EQ(Text(StatusLine), c.status);
    EXPECT_EQ(ViewText(), "");
    EXPECT_EQ(ViewBusy.load(), 0);
    // Removes the empty directory, so that the next case can save this file again.
    std::filesystem::remove(c.file);
  }
}

TEST_F(ArticleFetchTest, ABodyRefusedAfterItsStatShowsTheServersWords) {
  ScriptedNntpServer srv;
  ServeGroupAndHead(srv);
  // STAT has already answered 223 for this article and the head has arrived, so the fetch gets as
  // far as BODY before it is refused. The header must not be shown on its own.
  srv.on("body", {"420 article vanished"});
  ASSERT_TRUE(srv.start());
  UseServer(srv.server());

  ASSERT_TRUE(Fetch(kGroup, "1"));

  EXPECT_EQ(Text(StatusLine), "420 article vanished");
  EXPECT_EQ(ReadTextFile(kArticleFileName), "");
  EXPECT_EQ(ViewText(), "");
}

TEST_F(ArticleFetchTest, RequestsDuringAFetchWaitAndTheLatestWins) {
  ScriptedNntpServer srv;
  // Guards `current`, which the STAT and BODY handlers share while the test's own thread goes on
  // running.
  std::mutex mutex;
  std::string current;  // the article of the last STAT
  srv.on("group", {"211 3 1 3 tw.test"});
  srv.on("head", [](const std::string& command) {
    // Drops the five characters of "head ", so "head 3" gives "3"; the STAT handler does the same.
    return Reply::Multi("221 " + command.substr(5) + " <h@test> head", {"Subject: s"});
  });
  srv.on("stat", [&](const std::string& command) {
    std::lock_guard<std::mutex> lock(mutex);
    current = command.substr(5);
    return Reply{"223 " + current + " <s@test> status"};
  });
  srv.on("body", [&](const std::string&) {
    std::lock_guard<std::mutex> lock(mutex);
    Reply r = Reply::Multi("222 " + current + " <b@test> body", {"body of " + current});
    // BODY is sent without a number, so the last STAT tells which article is meant. Only article 1
    // is held back, until release() is called; the later body goes out at once.
    r.hold = current == "1";
    return r;
  });
  ASSERT_TRUE(srv.start());
  UseServer(srv.server());

  SetCurrentGroup(kGroup);
  SetCurrentArticle("1");
  StartArticleWorker(client_);
  // The two later requests must come while the first fetch is under way, and a BODY command at the
  // server proves that it is.
  ASSERT_TRUE(pmtest::RunUntil([&] { return Sent(srv, "body"); }, fetchtest::kWorkerWaitMs));
  // Article 1 is still arriving; two more are asked for, from a group
  // that changes only afterwards.
  SetCurrentArticle("2");
  StartArticleWorker(client_);
  SetCurrentArticle("3");
  StartArticleWorker(client_);
  SetCurrentGroup("tw.other");
  // Neither request has opened a connection of its own.
  EXPECT_EQ(srv.connections(), 1);
  // Meanwhile the placeholder stands in for the view.
  pmtest::RunFor(20);
  EXPECT_EQ(ViewBusy.load(), 1);
  EXPECT_TRUE(twtest::PlaceOf(PlaceholderListBox).visible);
  EXPECT_FALSE(twtest::PlaceOf(ArticleView).visible);
  srv.release();

  ASSERT_TRUE(WaitForFetches());

  // Article 2 is never asked for, since the request for 3 replaced it. The second round still
  // names tw.test: a waiting request keeps the group that was current when it was made, not the
  // tw.other set afterwards.
  EXPECT_EQ(srv.commands(),
            (std::vector<std::string>{"capabilities", "group tw.test", "head 1", "stat 1", "body",
                                      "capabilities", "group tw.test", "head 3", "stat 3", "body"}));
  EXPECT_EQ(ReadTextFile(kArticleFileName), "body of 3\r\n");
  EXPECT_EQ(ViewText(), "Subject: s\r\n\r\nbody of 3\r\n");
  EXPECT_EQ(ReadTextFile(kHeadFileName), "221 3 <h@test> head\r\nSubject: s\r\n.\r\n");
}

TEST_F(ArticleFetchTest, OfflineTheServerIsNotAsked) {
  // The server runs and is entered in the settings, so zero connections can only come from
  // Connected being 0.
  ScriptedNntpServer srv;
  ASSERT_TRUE(srv.start());
  UseServer(srv.server());
  Connected = 0;
  WinSetWindowText(ArticleView, "left from before");

  ASSERT_TRUE(Fetch(kGroup, "1"));

  EXPECT_EQ(srv.connections(), 0);
  EXPECT_EQ(Text(StatusLine), "Offline.");
  EXPECT_EQ(ViewText(), "");
  EXPECT_EQ(ViewBusy.load(), 0);
  // Even a fetch that never reaches a server must leave the view in its pane.
  EXPECT_TRUE(twtest::PlaceOf(ArticleView).visible);
}
