// The connect-and-update run against a scripted server, for the replies a
// real server does not give on demand: ranges that move, 480 on GROUP,
// greetings and logins that are refused, posts that are refused or rejected,
// and the offline branch.
#include "connect_worker_fixture.h"

#include "nntp/queued_posts.h"
#include "nntp/server_connection.h"
#include "offline/offline_count.h"
#include "support/scripted_nntp.h"

#include <atomic>
#include <functional>
#include <chrono>
#include <thread>

using namespace connecttest;

namespace {

// One reply to GROUP and what the run makes of it. In groupFile the group's name is followed by
// its start number, its marks and a "." line, and one more "." ends the file. item is the count
// padded to four places, a space and the name, so 32 gives "32   comp.x".
struct CountCase {
  const char* what;
  const char* groupFile;
  const char* reply;
  const char* item;
  std::vector<LONG> marksKept;
};

}  // namespace

// The count is the articles from the start number to the server's highest, less the marks there,
// and the marks that fall outside are dropped from the table. A reply that can't be used gives 0
// and leaves the marks alone.
TEST_F(ConnectWorkerTest, UnreadCountsFollowTheServersRangeAndTheMarksInIt) {
  // A start of 4234 is one past the highest, 4233, and means nothing is unread. A start of 5000
  // lies beyond that and is taken as a renumbering: the whole range counts again, 1234 less the
  // mark 3500 is 1233, and 5001 is dropped. Three marks against 2 articles give 0, not -1.
  const CountCase cases[] = {
      {"marks inside the range", "comp.x\n0\n3001\n3002\n.\n.\n", "211 1234 3000 4233 comp.x",
       "1232 comp.x", {3001, 3002}},
      // 4200 to 4233 are 34 articles, less the two marks.
      {"caught up inside the range", "comp.x\n4200\n4201\n4210\n2999\n.\n.\n",
       "211 1234 3000 4233 comp.x", "32   comp.x", {4201, 4210}},
      {"a mark on the start counts", "comp.x\n4200\n4200\n.\n.\n",
       "211 1234 3000 4233 comp.x", "33   comp.x", {4200}},
      {"caught up to the server's lowest", "comp.x\n3000\n.\n.\n",
       "211 1234 3000 4233 comp.x", "1234 comp.x", {}},
      {"caught up past the highest", "comp.x\n4234\n4233\n.\n.\n",
       "211 1234 3000 4233 comp.x", "0    comp.x", {}},
      {"a negative start counts by its size", "comp.x\n-4200\n4201\n.\n.\n",
       "211 1234 3000 4233 comp.x", "33   comp.x", {4201}},
      {"the server renumbered", "comp.x\n5000\n3500\n5001\n.\n.\n",
       "211 1234 3000 4233 comp.x", "1233 comp.x", {3500}},
      {"more marks than articles", "comp.x\n0\n1\n2\n3\n.\n.\n", "211 2 1 3 comp.x",
       "0    comp.x", {1, 2, 3}},
      {"a group the server lacks keeps its marks", "comp.x\n10\n12\n.\n.\n",
       "411 no such group", "0    comp.x", {12}},
      // Replies short of a number or with numbers no article has change nothing.
      {"a reply without the highest number", "comp.x\n100\n102\n105\n.\n.\n",
       "211 6 101", "0    comp.x", {102, 105}},
      {"a negative highest number", "comp.x\n100\n102\n.\n.\n",
       "211 5 1 -9223372036854775808 comp.x", "0    comp.x", {102}},
      {"a highest number past 2^31", "comp.x\n100\n102\n.\n.\n",
       "211 5 1 9223372036854775808 comp.x", "0    comp.x", {102}},
      {"the lowest above the highest in a full group", "comp.x\n100\n102\n.\n.\n",
       "211 5 900 100 comp.x", "0    comp.x", {102}},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new server for every case keeps its command list to this one run, which the exact
    // comparison below relies on.
    ScriptedNntpServer server;
    AnswerAsAReader(server, {{"comp.x", c.reply}});
    ASSERT_TRUE(server.start());
    UseServer(server.server());
    // The file has to be in place before the run starts, because the run fills the table from it.
    WriteTextFile("group.sub", c.groupFile);
    RunConnectWorker();
    EXPECT_EQ(Items(), std::vector<std::string>{c.item});
    EXPECT_EQ(Marks(0), c.marksKept);
    EXPECT_EQ(Status(), "Done.");
    EXPECT_EQ(Connected.load(), 1);
    EXPECT_EQ(GroupsBusy.load(), 0);
    EXPECT_EQ(ConnectStarted.load(), 1);
    // Without authentication the first command after asking for the
    // server's capabilities is the worker's own.
    EXPECT_EQ(server.commands(), (std::vector<std::string>{"capabilities", "group comp.x"}));
    // SetUp runs once for the whole loop, so the list and the flag are put back by hand; otherwise
    // the next case would start with this one's item and as already connected.
    WinSendMsg(SubscribedListBox, LM_DELETEALL, 0, 0);
    Connected = 0;
  }
}

// A group.sub with more marks than a group's table holds keeps them, and
// the run says so where it would say "Done.".
TEST_F(ConnectWorkerTest, MoreMarksThanTheTableHoldsAreKeptAndSaid) {
  // Three marks more than the table holds, all even numbers from 200 up. With the 5000 that the
  // status text names, the last is 200 + 2 * 5002 = 10204, well inside the server's 1 to 20000, so
  // the range is no reason to drop any.
  std::string file = "comp.x\n100\n";
  for (int m = 0; m < kMaxReadMarks + 3; ++m) file += std::to_string(200 + 2 * m) + "\n";
  file += ".\n.\n";
  ScriptedNntpServer server;
  AnswerAsAReader(server, {{"comp.x", "211 20000 1 20000 comp.x"}});
  ASSERT_TRUE(server.start());
  UseServer(server.server());
  WriteTextFile("group.sub", file);
  RunConnectWorker();
  EXPECT_EQ(Status(),
            "Done. group.sub holds more than 2000 groups or 5000 marks of a group; the rest is kept in the file.");
  // Writing the table back is where the surplus could get lost. The last mark of the file is
  // looked for with a line end on both sides, so that a longer number containing its digits
  // doesn't match.
  ASSERT_TRUE(WriteGroupFile());
  EXPECT_NE(ReadTextFile("group.sub").find("\n" + std::to_string(200 + 2 * (kMaxReadMarks + 2)) + "\n"),
            std::string::npos);
}

// Groups are told apart by their whole name. comp.os.os2 is also the beginning of
// comp.os.os2.apps, so a lookup by part of a name would put 5 and 7 on the wrong items. The second
// case puts the longer name first, where such a lookup would meet it before the right one.
TEST_F(ConnectWorkerTest, EqualNamesGiveOneItemAndANameContainingAnotherItsOwn) {
  const struct {
    const char* groupFile;
    std::vector<std::string> items;
  } cases[] = {
      {"comp.os.os2\n0\n.\ncomp.os.os2.apps\n0\n.\ncomp.os.os2\n0\n.\n.\n",
       {"5    comp.os.os2", "7    comp.os.os2.apps"}},
      {"comp.os.os2.apps\n0\n.\ncomp.os.os2\n0\n.\n.\n",
       {"7    comp.os.os2.apps", "5    comp.os.os2"}},
  };
  // The list is not emptied between the cases: the second run must replace what the first one left
  // and follow the order of its own file.
  for (const auto& c : cases) {
    ScriptedNntpServer server;
    AnswerAsAReader(server, {{"comp.os.os2", "211 5 1 5 comp.os.os2"},
                             {"comp.os.os2.apps", "211 7 1 7 comp.os.os2.apps"}});
    ASSERT_TRUE(server.start());
    UseServer(server.server());
    WriteTextFile("group.sub", c.groupFile);
    RunConnectWorker();
    EXPECT_EQ(Items(), c.items);
  }
}

// After a 480 the list holds the groups handled so far, and the table still
// holds every group of the file, so that a later write of group.sub loses
// none of them.
TEST_F(ConnectWorkerTest, AuthenticationDemandedOnGroupEndsTheRunWithTheWholeTableKept) {
  ScriptedNntpServer server;
  AnswerAsAReader(server, {{"tw.one", "211 3 1 3 tw.one"}, {"tw.two", "480 authentication required"}});
  ASSERT_TRUE(server.start());
  UseServer(server.server());
  // Written exactly as WriteGroupFile writes it, marks included, so that the file can be compared
  // byte for byte after the round trip. The marks 2 and 9 show whether the table kept more than
  // the names.
  const std::string groupFile = "tw.one\n0\n2\n.\ntw.two\n0\n.\ntw.three\n7\n9\n.\n.\n";
  WriteTextFile("group.sub", groupFile);
  WriteTextFile("post.txt", QueuedMessage(1));

  RunConnectWorker();

  // tw.one has 3 articles less the mark 2. tw.two, which got the 480, has no item, and neither has
  // tw.three after it.
  EXPECT_EQ(Items(), std::vector<std::string>{"2    tw.one"});
  EXPECT_EQ(Status(), "Invalid Login Name or Password");
  // A failed login gives one beep of 500 ms; a failed post gives one of 50 ms, as the queue tests
  // below check.
  ASSERT_EQ(ostest::Beeps().size(), 1u);
  EXPECT_EQ(ostest::Beeps()[0].frequencyHz, 50u);
  EXPECT_EQ(ostest::Beeps()[0].ms, 500u);
  EXPECT_EQ(Connected.load(), 0);
  EXPECT_EQ(GroupsBusy.load(), 0);
  EXPECT_EQ(server.commands(), (std::vector<std::string>{"capabilities", "group tw.one",
                                                         "group tw.two"}));
  // Nothing was posted and the queue is untouched.
  EXPECT_EQ(ReadTextFile("post.txt"), QueuedMessage(1));
  // The table is written out after the failed run: tw.two and tw.three must still be in it
  // although neither got a count.
  ASSERT_TRUE(WriteGroupFile());
  EXPECT_EQ(ReadTextFile("group.sub"), groupFile);
}

// A server that stops serving on GROUP (Cyrus without a login answers "400"
// and closes) or drops the connection: the status line says which, the
// groups not asked keep the counts they showed, and the table keeps every
// group of the file.
TEST_F(ConnectWorkerTest, AGroupRefusalShowsTheServersLineAndKeepsTheCountsNotAsked) {
  using Reply = ScriptedNntpServer::Reply;
  Reply refused{"400 Fatal error: Permission denied"};
  refused.then = Reply::Then::Close;
  // Lowered so that the slow reply runs into it: 18 bytes at 100 ms apart take about 1.8 seconds,
  // more than 800 ms. No single gap is that long, so it is the time for the whole reply that is
  // limited.
  nntp::ServerReplyTimeLimitMs = 800;
  // The text would be a complete answer, but the connection closes before CR LF. It must count as
  // a lost connection, and tw.two must not get the 3 it names.
  Reply cut{"211 3 1 3 tw.two"};
  cut.raw = true;
  cut.then = Reply::Then::Close;
  const struct {
    const char* what;
    Reply reply;
    const char* status;
  } cases[] = {
      {"a refusal of service", refused, "400 Fatal error: Permission denied"},
      {"a connection lost", Reply::Drop(), "Connection Failed."},
      {"a connection lost before the reply's line end", cut, "Connection Failed."},
      {"a byte every 100 ms", Reply::Trickle("211 3 1 3 tw.two\r\n", 100), "The server's reply took too long; the connection was closed."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedNntpServer server;
    server.on("group tw.one", Reply{"211 3 1 3 tw.one"});
    server.on("group tw.two", c.reply);
    ASSERT_TRUE(server.start());
    UseServer(server.server());
    const std::string groupFile = "tw.one\n0\n2\n.\ntw.two\n0\n.\ntw.three\n7\n9\n.\n.\n";
    WriteTextFile("group.sub", groupFile);
    // What the run before showed.
    WinSendMsg(SubscribedListBox, LM_DELETEALL, 0, 0);
    // These counts differ from what the server's replies would give, so an item that was updated
    // can be told from one left alone: tw.one goes from 1 to 2, while tw.two stays at 7 and
    // doesn't become 3.
    for (const char* item : {"1    tw.one", "7    tw.two", "9    tw.three"})
      WinSendMsg(SubscribedListBox, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(item));
    // The state a successful run leaves behind; the 0 expected below is then the failed run's own
    // doing.
    Connected = 1;

    RunConnectWorker();

    EXPECT_EQ(Items(), (std::vector<std::string>{"2    tw.one", "7    tw.two", "9    tw.three"}));
    EXPECT_EQ(Status(), c.status);
    EXPECT_EQ(Connected.load(), 0);
    EXPECT_EQ(GroupsBusy.load(), 0);
    std::vector<std::string> groupCommands;
    // Just the GROUP commands are compared. tw.three must be missing, since the run stops at the
    // first group that fails.
    for (const std::string& command : server.commands())
      if (command.rfind("group ", 0) == 0) groupCommands.push_back(command);
    EXPECT_EQ(groupCommands, (std::vector<std::string>{"group tw.one", "group tw.two"}));
    ASSERT_TRUE(WriteGroupFile());
    EXPECT_EQ(ReadTextFile("group.sub"), groupFile);
  }
  // The limit is a global that later tests in the same process share, so it goes back to its
  // normal value.
  nntp::ServerReplyTimeLimitMs = nntp::kReplyTimeLimitMs;
}

// While the run waits for the server, the main thread goes on marking and
// writing group.sub: the table it writes holds every group, and the marks
// it adds survive the run.
TEST_F(ConnectWorkerTest, TheMainThreadLosesNothingWhileTheRunWaitsForTheServer) {
  // Atomic because the server's handler and the test's own thread both use them: waiting tells the
  // test that the run has reached tw.two, release lets the reply go out.
  std::atomic<bool> waiting{false}, release{false};
  ScriptedNntpServer server;
  // The run waits for the reply to tw.two until the main thread is done.
  server.onCommand("group tw.two", [&](const std::string&) {
    waiting = true;
    // At most 1000 waits of 10 ms, about 10 seconds, so the handler still ends when the test stops
    // early and release stays false.
    for (int i = 0; i < 1000 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return Reply{"211 3 1 3 tw.two"};
  });
  // tw.two is not in this map because the handler above answers for it.
  AnswerAsAReader(server, {{"tw.one", "211 3 1 3 tw.one"}, {"tw.three", "211 10 1 10 tw.three"}});
  ASSERT_TRUE(server.start());
  UseServer(server.server());
  const std::string groupFile = "tw.one\n0\n.\ntw.two\n0\n.\ntw.three\n0\n9\n.\n.\n";
  WriteTextFile("group.sub", groupFile);

  // Started directly and not through RunConnectWorker, which would not return before the run is
  // over; the test has to act in the middle of it.
  StartConnectWorker(MainWindow);
  ASSERT_TRUE(pmtest::RunUntil([&] { return waiting.load(); }, kWorkerWaitMs));
  // At this moment tw.one has been counted, tw.two is waiting and tw.three has not been asked. The
  // file must come out complete all the same.
  ASSERT_TRUE(WriteGroupFile());
  EXPECT_EQ(ReadTextFile("group.sub"), groupFile);
  const int three = FindSubscribedGroup("tw.three");
  ASSERT_EQ(three, 2);
  // Added before the server has given a range for tw.three, so the run has to work with the marks
  // in the table at that time, not with those it read from the file.
  ASSERT_TRUE(AddReadMark(three, 8));
  release = true;
  ASSERT_TRUE(pmtest::RunUntil([] { return ConnectActive.load() == 0; }, kWorkerWaitMs));

  // A new mark goes to the end, unsorted, hence 9 before 8. Both are taken off the count of
  // tw.three: 10 less 2 is 8.
  EXPECT_EQ(Marks(three), (std::vector<LONG>{9, 8}));
  EXPECT_EQ(Items(), (std::vector<std::string>{"3    tw.one", "3    tw.two", "8    tw.three"}));
}

// A login refused with 502 or with 481 ends the run in the same way. Unlike a refused greeting,
// which leaves the list as it was, it empties the list.
TEST_F(ConnectWorkerTest, RefusedLoginEndsBeforeAnyGroupWithTheListEmptied) {
  for (const char* passReply : {"502 permission denied", "481 authentication failed"}) {
    SCOPED_TRACE(passReply);
    ScriptedNntpServer server;
    AnswerAsAReader(server, {{"comp.x", "211 3 1 3 comp.x"}}, passReply);
    ASSERT_TRUE(server.start());
    UseServer(server.server());
    settings.useAuthentication = 1;
    std::snprintf(settings.loginName, sizeof settings.loginName, "tester");
    std::snprintf(settings.loginPassword, sizeof settings.loginPassword, "wrong");
    WriteTextFile("group.sub", "comp.x\n0\n.\n.\n");
    // Without an item to remove, the empty list expected below would prove nothing.
    WinSendMsg(SubscribedListBox, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("3    comp.x"));
    // The beeps add up over the loop, and exactly one is expected per case.
    ostest::ClearBeeps();

    RunConnectWorker();

    EXPECT_EQ(Status(), "Invalid Login Name or Password");
    EXPECT_TRUE(Items().empty());
    EXPECT_EQ(Connected.load(), 0);
    EXPECT_EQ(GroupsBusy.load(), 0);
    ASSERT_EQ(ostest::Beeps().size(), 1u);
    EXPECT_EQ(ostest::Beeps()[0].ms, 500u);
    // The login comes after the capabilities and before the first group, so a refused password
    // means that no group command is sent.
    EXPECT_EQ(server.commands(), (std::vector<std::string>{"capabilities",
                                                           "authinfo user tester",
                                                           "authinfo pass wrong"}));
  }
}

// 201 is the greeting of a server that allows no posting. The run takes it for a failed connection
// and hangs up without sending a command, so group.sub has no effect on the list.
TEST_F(ConnectWorkerTest, GreetingOtherThan200LeavesTheListAndSaysSoInABox) {
  ScriptedNntpServer server(Reply{"201 no posting"});
  ASSERT_TRUE(server.start());
  UseServer(server.server());
  Connected = 1;
  WriteTextFile("group.sub", "comp.x\n0\n.\n.\n");
  WinSendMsg(SubscribedListBox, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("3    comp.x"));
  // The expected box has to be announced before the run that shows it; TearDown reports one that
  // never came.
  pmtest::ExpectMessageBox("Connection Failed.", MBID_OK);

  RunConnectWorker();

  EXPECT_EQ(Status(), "Connection Failed.");
  EXPECT_EQ(Connected.load(), 0);
  EXPECT_EQ(Items(), std::vector<std::string>{"3    comp.x"});
  ASSERT_EQ(pmtest::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(pmtest::ShownMessageBoxes()[0].text, "Select Options->Connect to Server, to try again.");
  EXPECT_TRUE(server.commands().empty());
}

TEST_F(ConnectWorkerTest, ASecondRunIsRefusedWhileOneIsActive) {
  // The greeting waits until the second start has been refused.
  Reply greeting{"200 test server ready"};
  // Holding the greeting back keeps the first run active for as long as the test needs, so the
  // second start can't come too late.
  greeting.hold = true;
  ScriptedNntpServer server(greeting);
  AnswerAsAReader(server, {{"comp.x", "211 3 1 3 comp.x"}});
  ASSERT_TRUE(server.start());
  UseServer(server.server());
  WriteTextFile("group.sub", "comp.x\n0\n.\n.\n");

  StartConnectWorker(MainWindow);
  // Once this text shows, the first run is under way, and the text that replaces it comes from the
  // refused start.
  ASSERT_TRUE(pmtest::RunUntil([] { return Status() == "Connecting to Server, Please Wait."; }));
  StartConnectWorker(MainWindow);
  EXPECT_EQ(Status(), "Still Updating Newsgroups..");
  // A refused Offline Mode leaves the mode alone too: the next Update would
  // otherwise go offline without being asked to.
  WinSetWindowText(StatusLine, "");
  // Mode 0 is offline. The refusal has to come before the mode is stored, which the check of
  // OnlineMode below confirms.
  StartConnectWorkerInMode(MainWindow, 0);
  EXPECT_EQ(Status(), "Still Updating Newsgroups..");
  EXPECT_EQ(OnlineMode.load(), 1);
  server.release();
  ASSERT_TRUE(pmtest::RunUntil([] { return ConnectActive.load() == 0; }, kWorkerWaitMs));

  EXPECT_EQ(Status(), "Done.");
  EXPECT_EQ(Items(), std::vector<std::string>{"3    comp.x"});
  // One set of commands: the refused starts were dropped and not saved up for later.
  EXPECT_EQ(server.commands(), (std::vector<std::string>{"capabilities", "group comp.x"}));
}

// ---------------------------------------------------------------- queued posts

namespace {

// What happens to a queue in post.txt. A message can be in both taken and kept: the server may
// receive the whole text and then reject it or hang up, and the message stays queued.
struct QueueCase {
  const char* what;
  int messages;
  std::vector<Reply> replies;  // to the POST commands in turn
  std::vector<int> taken;  // messages (from 1) the server received whole
  std::vector<int> kept;   // messages left in post.txt, in order
  std::vector<std::string> status;
  // One beep for each refused or rejected post. A lost connection gives none here.
  int failureBeeps;
  bool appendWhileSending = false;
};

const Reply kTaken = Reply::Post("240 article posted");
// Refused at the POST command itself, so the text is not sent and the message is missing from
// taken.
const Reply kRefused{"440 posting not allowed"};
// Rejected after the text has arrived: the server has the article, yet the message stays in the
// queue.
const Reply kRejected = Reply::Post("441 437 rejected");
// The connection ends after the text without a final reply. Whether the article was accepted is
// unknown, so the message is kept.
const Reply kHungUp = Reply::PostThenHangUp();

}  // namespace

// A failed post doesn't stop the queue; a lost connection does, and leaves the rest unsent.
// "Posting Message #n" appears once the server has agreed to take the text, so a refused message
// shows just "Post failed.", and the next one still gets its own number, #2.
TEST_F(ConnectWorkerTest, QueuedPostsNotTakenStayQueuedInTheirOrder) {
  const QueueCase cases[] = {
      {"both taken", 2, {kTaken, kTaken}, {1, 2}, {},
       {"Posting Offline Queued Messages", "Posting Message #1", "Posting Message #2"}, 0},
      {"post refused, the next one taken", 2, {kRefused, kTaken}, {2}, {1},
       {"Posting Offline Queued Messages", "Post failed.", "Posting Message #2"}, 1},
      {"the middle one rejected", 3, {kTaken, kRejected, kTaken}, {1, 2, 3}, {2},
       {"Posting Offline Queued Messages", "Posting Message #1", "Posting Message #2",
        "Post failed.", "Posting Message #3"}, 1},
      {"the server hangs up after the text", 2, {kHungUp}, {1}, {1, 2},
       {"Posting Offline Queued Messages", "Posting Message #1"}, 0},
      {"a message appended meanwhile is posted too", 2, {kRejected, kTaken, kRefused}, {1, 2},
       {1, 3},
       {"Posting Offline Queued Messages", "Posting Message #1", "Post failed.",
        "Posting Message #2", "Post failed."}, 2, true},
  };
  for (const QueueCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string queue;
    for (int i = 1; i <= c.messages; ++i) queue += QueuedMessage(i);
    WriteTextFile("post.txt", queue);
    // No greeting: the posts go straight after connecting.
    ScriptedNntpServer server(Reply{});
    std::function<void(int)> appendMeanwhile;
    if (c.appendWhileSending) {
      // Message 3 is added during the first post only, or every post would add another. The sender
      // must pick it up in the same run and must not lose it when it rewrites the queue.
      appendMeanwhile = [](int n) {
        if (n == 0) TextFile("post.txt", TextFile::Append).puts(QueuedMessage(3).c_str());
      };
    }
    server.onEach("post", c.replies, appendMeanwhile);
    ASSERT_TRUE(server.start());
    nntp::ServerConnection conn;
    // The recorder keeps every text in turn, where the status line would show just the last one.
    nntptest::RecordedStatus status;
    ASSERT_EQ(nntp::OpenServerConnection(conn, server.server().c_str(), status), 0);
    ostest::ClearBeeps();

    nntp::SendQueuedPosts(conn, status);
    conn.close();
    // The articles are read after the connection is closed and the server has stopped, so none can
    // still be on its way.
    server.stop();

    std::vector<std::string> expectTaken;
    for (int i : c.taken) expectTaken.push_back(QueuedMessage(i));
    // Compared byte for byte, with the stuffed dot and the long line: the queue already holds the
    // text in the form it is sent in, and the sender must not stuff it again.
    EXPECT_EQ(ArticlesTaken(server), expectTaken);
    std::string expectKept;
    for (int i : c.kept) expectKept += QueuedMessage(i);
    EXPECT_EQ(ReadTextFile("post.txt"), expectKept);
    // When nothing is left, the file itself has to be gone; reading it back as empty text would
    // not show that.
    EXPECT_EQ(OsFileExists("post.txt"), !c.kept.empty());
    EXPECT_EQ(status.texts, c.status);
    EXPECT_EQ(static_cast<int>(ostest::Beeps().size()), c.failureBeeps);
    for (const ostest::Beep& b : ostest::Beeps()) {
      EXPECT_EQ(b.frequencyHz, 50u);
      EXPECT_EQ(b.ms, 50u);
    }
  }
}

// A message the compose window has not finished writing is not sent: the
// server would wait for its end.
TEST_F(ConnectWorkerTest, AnUnfinishedLastMessageIsKeptUnsent) {
  // Two header lines without the "." line that ends a message.
  const std::string unfinished = "Path: tester\r\nFrom: tester@example.invalid\r\n";
  WriteTextFile("post.txt", QueuedMessage(1) + unfinished);
  ScriptedNntpServer server(Reply{});
  // There is a reply for a second post too, so if the fragment were sent, the server would be
  // ready to take it and the counts below would show it.
  server.onEach("post", {kTaken, kTaken});
  ASSERT_TRUE(server.start());
  nntp::ServerConnection conn;
  nntptest::RecordedStatus status;
  ASSERT_EQ(nntp::OpenServerConnection(conn, server.server().c_str(), status), 0);

  const nntp::QueuedPostsResult result = nntp::SendQueuedPosts(conn, status);
  conn.close();
  server.stop();

  EXPECT_EQ(result.sent, 1);
  EXPECT_EQ(ArticlesTaken(server), std::vector<std::string>{QueuedMessage(1)});
  // The fragment stays at the start of the file, unchanged, so that the rest of it can still be
  // appended.
  EXPECT_EQ(ReadTextFile("post.txt"), unfinished);
}

TEST_F(ConnectWorkerTest, TheRunPostsTheQueueAfterTheGroupsAndEndsConnected) {
  ScriptedNntpServer server;
  AnswerAsAReader(server, {{"comp.x", "211 3 1 3 comp.x"}});
  // The second post is rejected, which doesn't spoil the run: it still ends with "Done." and
  // connected, and message 2 waits in the queue.
  server.onEach("post", {kTaken, kRejected});
  ASSERT_TRUE(server.start());
  UseServer(server.server());
  WriteTextFile("group.sub", "comp.x\n0\n.\n.\n");
  WriteTextFile("post.txt", QueuedMessage(1) + QueuedMessage(2));

  RunConnectWorker();

  EXPECT_EQ(Status(), "Done.");
  EXPECT_EQ(Connected.load(), 1);
  EXPECT_EQ(ReadTextFile("post.txt"), QueuedMessage(2));
  const std::vector<std::string> commands = server.commands();
  // The group counts come first and the posts follow on the same connection.
  EXPECT_EQ(commands, (std::vector<std::string>{"capabilities", "group comp.x", "post",
                                                "post"}));
}

// The server hangs up after the second article: the run must not end as a
// complete one, and the messages it could not post wait for the next run.
TEST_F(ConnectWorkerTest, AConnectionLostWhilePostingEndsTheRunAsFailed) {
  ScriptedNntpServer server;
  AnswerAsAReader(server, {{"comp.x", "211 3 1 3 comp.x"}});
  server.onEach("post", {kTaken, kHungUp});
  ASSERT_TRUE(server.start());
  UseServer(server.server());
  WriteTextFile("group.sub", "comp.x\n0\n.\n.\n");
  WriteTextFile("post.txt", QueuedMessage(1) + QueuedMessage(2) + QueuedMessage(3));
  Connected = 1;

  RunConnectWorker();

  EXPECT_EQ(Status(), "Connection Failed.");
  EXPECT_EQ(Connected.load(), 0);
  EXPECT_EQ(GroupsBusy.load(), 0);
  // The count was fetched before the connection broke and stays in the list.
  EXPECT_EQ(Items(), std::vector<std::string>{"3    comp.x"});
  // Message 2 is kept although its text reached the server, because no reply confirmed it. Message
  // 3 was not tried.
  EXPECT_EQ(ReadTextFile("post.txt"), QueuedMessage(2) + QueuedMessage(3));
}

// ---------------------------------------------------------------- offline

namespace {

// One article as the offline file stores it: a tag line with the group, the 220 reply line, the
// headers, the body and the "." line. The body line starts like a tag but goes on after the name,
// so counting by the beginning of a line would count this entry twice.
std::string OfflineEntry(const std::string& group, int number) {
  return "Tidewell-newsgroup: " + group + "\r\n220 " + std::to_string(number) +
         " <" + std::to_string(number) + "@example.invalid>\r\n"
         "From: a@example.invalid\r\nSubject: s\r\n\r\n"
         "Tidewell-newsgroup: " + group + " is quoted here, not a tag\r\n.\r\n";
}

}  // namespace

// comp.os has the entries 1 and 3, which makes 2. Matching by the beginning of the name would add
// the one of comp.os.os2 and make it 3.
TEST_F(ConnectWorkerTest, OfflineCountsComeFromTheOfflineFileByWholeName) {
  WriteTextFile("group.sub", "comp.os\n0\n.\ncomp.os.os2\n0\n.\ntw.none\n0\n.\n.\n");
  WriteTextFile("tidewell.off", OfflineEntry("comp.os", 1) + OfflineEntry("comp.os.os2", 2) +
                                    OfflineEntry("comp.os", 3));
  OnlineMode = 0;
  Connected = 1;

  RunConnectWorker();

  EXPECT_EQ(Items(), (std::vector<std::string>{"2    comp.os", "1    comp.os.os2", "0    tw.none"}));
  EXPECT_EQ(Status(), "Offline.");
  EXPECT_EQ(Connected.load(), 0);
  EXPECT_EQ(GroupsBusy.load(), 0);
  // Going offline by choice with the file present is no failure, so no box appears.
  EXPECT_TRUE(pmtest::ShownMessageBoxes().empty());
}

// A run that can't reach the server falls back to the offline count and so ends just as chosen
// offline mode does: a zero for each group, one box, not connected.
TEST_F(ConnectWorkerTest, OfflineWithoutTheOfflineFileListsZerosAndSaysSoOnce) {
  const struct {
    const char* what;
    int onlineMode;
    bool serverUnreachable;
  } cases[] = {
      {"offline mode chosen", 0, false},
      {"server unreachable", 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OnlineMode = c.onlineMode;
    // A port with no listener makes the connection fail at once, without waiting for a time limit.
    UseServer("127.0.0.1:" + std::to_string(nntptest::ClosedPort()));
    WriteTextFile("group.sub", "tw.a\n0\n.\ntw.b\n5\n7\n.\ntw.c\n0\n.\n.\n");
    // Boxes shown in the case before would otherwise be counted in the exact size below.
    pmtest::ClearShown();
    pmtest::ExpectMessageBox("Connection Failed, or Offline File Missing.", MBID_OK);

    RunConnectWorker();

    EXPECT_EQ(Items(), (std::vector<std::string>{"0    tw.a", "0    tw.b", "0    tw.c"}));
    ASSERT_EQ(pmtest::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(pmtest::ShownMessageBoxes()[0].text,
              "Select Options->Connect to Server, to try again.");
    EXPECT_EQ(Status(), "Connection Failed.");
    EXPECT_EQ(Connected.load(), 0);
    // The marks are kept as the file has them: offline there is no range.
    EXPECT_EQ(Marks(1), std::vector<LONG>{7});
  }
}
