// The posting worker against a scripted server: the greeting tests, the
// replies to POST and to the text with their status texts and tone, every
// entry of the queue in turn, and a send made while a drain runs.
#include "compose/outgoing_files.h"
#include "compose/post_worker.h"
#include "compose_fixture.h"
#include "support/scripted_nntp.h"

#include <algorithm>
#include <vector>

namespace {

using composetest::ComposeTest;
using Reply = ScriptedNntpServer::Reply;
using twtest::ReadTextFile;
using twtest::WriteTextFile;

// The body ends with a lone dot, so the tests that use an entry also send a stuffed line. The
// subject is repeated in the body to tell the entries apart.
OutgoingMessage Entry(const std::string& subject) {
  OutgoingMessage m;
  m.emailAddress = "ann@example.org";
  m.realName = "Ann";
  m.newsgroups = "tw.test.post";
  m.subject = subject;
  m.body = "text of " + subject + "\r\n.\r\n";
  return m;
}

// The text post.txt must hold for these subjects. Entries follow each other directly, since each
// one closes with its own dot line.
std::string Queue(std::initializer_list<const char*> subjects) {
  std::string q;
  for (const char* s : subjects) q += PostEntryText(Entry(s));
  return q;
}

class PostWorkerTest : public ComposeTest {
 protected:
  // The server is started here, so a test has to set its replies before calling. Its address is
  // asked for after the start.
  void Post(ScriptedNntpServer& srv) {
    ASSERT_TRUE(srv.start());
    PostStart start;
    Set(start.news.server, srv.server());
    RunWorker(PostWorker, start);
  }
};

// One exchange and what must be left of it. The count of articles tells a refusal before the text
// was sent, 0, from one after it, 1.
struct ExchangeCase {
  const char* name;
  std::string greeting;
  Reply postReply;
  std::string status;
  bool beep;
  bool kept;  // the entry is still in post.txt
  std::size_t articles;  // texts the server received
};

TEST_F(PostWorkerTest, GreetingAndRepliesDecideTextToneAndQueue) {
  // Half a line and a hang-up is no answer: the article may not have gone.
  Reply cutAnswer = Reply::Post("240 article pos");
  // Raw sends the answer as it stands, without a line end, and the connection closes behind it.
  cutAnswer.afterArticleRaw = true;
  cutAnswer.thenAfterArticle = Reply::Then::Close;
  // The entry leaves the queue for 240 alone. A reply of 341 to POST counts as a refusal although
  // it also starts with 3, and the tone sounds just where the server has read the text and refuses
  // it.
  const ExchangeCase cases[] = {
      {"200, 240", "200 ready", Reply::Post("240 article posted"), "Posting Successful", false, false, 1},
      {"201", "201 no posting", Reply::Post(), "Sorry, Cannot post.", false, true, 0},
      {"502", "502 go away", Reply::Post(), "Connect to Internet First.", false, true, 0},
      {"POST 440", "200 ready", Reply{"440 posting not allowed"}, "Cannot post article, Server error.", false,
       true, 0},
      {"POST 341", "200 ready", Reply{"341 something else"}, "Cannot post article, Server error.", false, true,
       0},
      {"text 441", "200 ready", Reply::Post("441 posting failed"), "Server Error, Message Not Posted", true,
       true, 1},
      {"text 437", "200 ready", Reply::Post("437 rejected"), "Server Error, Message Not Posted", true, true, 1},
      {"text answer cut", "200 ready", cutAnswer, "Connection Failed.", false, true, 1},
  };
  for (const ExchangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    ostest::ClearBeeps();
    // The queue is written anew for each case, because a successful post removes the file.
    WriteTextFile("post.txt", Queue({"one"}));
    ScriptedNntpServer srv(Reply{c.greeting});
    srv.on("post", c.postReply);
    Post(srv);
    EXPECT_EQ(Status(), c.status);
    EXPECT_EQ(ostest::Beeps().size(), c.beep ? 1u : 0u);
    if (c.beep) {
      EXPECT_EQ(ostest::Beeps()[0].frequencyHz, 50u);
    }
    EXPECT_EQ(ReadTextFile("post.txt"), c.kept ? Queue({"one"}) : "");
    // ReadTextFile returns an empty text for a missing file too, so this check is needed to show
    // that an emptied queue is deleted and not left as an empty file.
    EXPECT_EQ(OsFileExists("post.txt"), c.kept);
    ASSERT_EQ(srv.articles().size(), c.articles);
    if (c.articles) {
      // The server keeps the text without its closing dot line, so that line is added back. The
      // other dots are still stuffed, which makes the rest equal to the queue entry.
      EXPECT_EQ(srv.articles()[0] + ".\r\n", Queue({"one"}));
    }
    EXPECT_EQ(nntp::PostQueueDrainer.load(), 0) << "the queue is free again";
  }
}

TEST_F(PostWorkerTest, WaitsWithItsTextUntilTheServerAnswers) {
  WriteTextFile("post.txt", Queue({"one"}));
  ScriptedNntpServer srv;
  Reply post = Reply::Post();
  // The reply to POST is held until release, so the waiting text stays up long enough to be seen.
  post.hold = true;
  srv.on("post", post);
  ASSERT_TRUE(srv.start());
  PostStart start;
  Set(start.news.server, srv.server());
  EXPECT_TRUE(RunWorkerSeenWaiting(PostWorker, start, "Posting article...Please Wait.",
                                   [&srv] { srv.release(); }));
  EXPECT_EQ(Status(), "Posting Successful");
}

TEST_F(PostWorkerTest, EveryEntryIsPostedAndOnlyTheRefusedOneStays) {
  WriteTextFile("post.txt", Queue({"first", "second", "third"}));
  ScriptedNntpServer srv;
  int n = 0;
  // The counter is captured by reference and grows with each post, so the second one alone is
  // refused. The third must still be sent after that refusal.
  srv.on("post", [&n](const std::string&) { return Reply::Post(++n == 2 ? "441 no" : "240 ok"); });
  Post(srv);
  EXPECT_EQ(srv.articles().size(), 3u);
  // The refused entry must remain letter for letter, with nothing left of its neighbours on either
  // side.
  EXPECT_EQ(ReadTextFile("post.txt"), Queue({"second"}));
}

TEST_F(PostWorkerTest, LoginRepliesAreReadBeforePost) {
  WriteTextFile("post.txt", Queue({"one"}));
  ScriptedNntpServer srv;
  srv.on("authinfo user", Reply{"381 password please"});
  srv.on("authinfo pass", Reply{"281 welcome"});
  srv.on("post", Reply::Post());
  ASSERT_TRUE(srv.start());
  PostStart start;
  Set(start.news.server, srv.server());
  start.news.useAuthentication = 1;
  Set(start.news.loginName, "ann");
  Set(start.news.loginPassword, "pw");
  RunWorker(PostWorker, start);
  EXPECT_EQ(Status(), "Posting Successful");
  const std::vector<std::string> commands = srv.commands();
  // "post" has to follow the password directly. If the worker left the 281 unread, it would take
  // it for the reply to POST and give up, so the successful status above shows that the login
  // replies were read.
  const auto pass = std::find(commands.begin(), commands.end(), "authinfo pass pw");
  ASSERT_NE(pass, commands.end());
  // The iterator is moved and read on the next line, so there must be a command behind the
  // password.
  ASSERT_NE(pass + 1, commands.end());
  EXPECT_EQ(*(pass + 1), "post");
}

// A send while a drain runs: the drain in charge posts it, once; no second
// drainer starts.
TEST_F(PostWorkerTest, ASendDuringADrainIsPostedOnceByTheRunningDrain) {
  WriteTextFile("post.txt", Queue({"first"}));
  ScriptedNntpServer srv;
  int posts = 0;
  srv.on("post", [&](const std::string&) {
    Reply r = Reply::Post("240 ok");
    r.hold = ++posts == 1;  // the first post waits until the send was made
    return r;
  });
  ASSERT_TRUE(srv.start());
  // Without a connection PostQueuedEntry would start nothing in any case, and the test could not
  // show that the running drain is what prevents a second one.
  Connected = 1;
  PostStart start;
  Set(start.news.server, srv.server());
  std::atomic<bool> done{false};
  // The worker runs on a thread of its own here, because the test has to act in the middle of its
  // drain.
  std::thread drain([&] {
    PostWorker(main_, start);
    done = true;
  });
  // A command at the server means the drain is connected and under way. A send made earlier could
  // find no drain running.
  ASSERT_TRUE(pmtest::RunUntil([&] { return srv.commands().size() >= 1; }, composetest::kWorkerWaitMs));
  // The entry must be in the file before PostQueuedEntry is called, and both must happen before
  // the release, while the first post is still held.
  ASSERT_TRUE(AppendPostEntry(Entry("second"), "post.txt"));
  PostQueuedEntry(main_);  // hands the entry to the running drain
  srv.release();
  // The message loop keeps running until the worker is done, and only then is the thread joined;
  // joining at once would leave messages sent to the main window unanswered.
  ASSERT_TRUE(pmtest::RunUntil([&] { return done.load(); }, composetest::kWorkerWaitMs));
  drain.join();
  ASSERT_EQ(srv.articles().size(), 2u);
  EXPECT_NE(srv.articles()[0].find("Subject: first"), std::string::npos);
  EXPECT_NE(srv.articles()[1].find("Subject: second"), std::string::npos);
  EXPECT_EQ(srv.connections(), 1) << "no second drainer connected";
  EXPECT_FALSE(OsFileExists("post.txt"));
}

TEST_F(PostWorkerTest, OfflineASendStartsNoWorker) {
  WriteTextFile("post.txt", Queue({"one"}));
  Connected = 0;
  PostQueuedEntry(main_);
  // Zero means that no drain has taken charge of the queue. The entry must stay whole so that it
  // can be posted later.
  EXPECT_EQ(nntp::PostQueueDrainer.load(), 0);
  EXPECT_EQ(ReadTextFile("post.txt"), Queue({"one"}));
}

}  // namespace
