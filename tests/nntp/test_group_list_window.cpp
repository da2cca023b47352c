// The list of all groups through the main window, against a scripted
// server: the commands that download it, the load into AllGroupsListBox, the
// panel and its title, and the ways a download fails.
#include "group_list_fixture.h"

#include "support/scripted_nntp.h"

#include <atomic>

using namespace grouptest;
using Reply = ScriptedNntpServer::Reply;

namespace {

// Gives each name the same article numbers, as in "tw.a 0000000005 0000000001 y", because these
// tests look only at the names.
Reply ListOf(const Lines& names) {
  Lines lines;
  for (const auto& n : names) lines.push_back(n + " 0000000005 0000000001 y");
  return Reply::Multi("215 Newsgroups in form \"group high low status\"", lines);
}

TEST_F(GroupListWindowTest, EachRefreshShowsTheNewerListSortedWithItsCount) {
  // Counts the list commands across both refreshes: the first gets five names, a later one gets
  // four others.
  std::atomic<int> lists{0};
  ScriptedNntpServer srv;
  srv.on("list", [&](const std::string&) {
    return ++lists == 1 ? ListOf({"tw.zeta", "junk", "tw.alpha", "a.b", "comp.os.os2"})
                        : ListOf({"tw.new.two", "tw.new.one", "alt.three", "tw.new.four"});
  });
  ASSERT_TRUE(srv.start());
  UseServer(srv.server());

  Refresh();
  // Five names arrive and three are shown: "junk" has no dot, and "a.b" has only three characters.
  EXPECT_EQ(Items(AllGroupsListBox), (Lines{"comp.os.os2", "tw.alpha", "tw.zeta"}));
  EXPECT_EQ(Text(GroupsPanelTitle), "All Newsgroups: 3");
  EXPECT_EQ(Status(), "Done");
  EXPECT_EQ(AllGroupsLoaded.load(), 1);
  EXPECT_EQ(ShowSubscribed.load(), 0);
  EXPECT_TRUE(twtest::PlaceOf(AllGroupsListBox).visible);
  EXPECT_FALSE(twtest::PlaceOf(SubscribedListBox).visible);
  // The file keeps all five names in the server's order, without the article numbers. Filtering
  // and sorting therefore belong to the load, not to the download.
  EXPECT_EQ(ReadText("group.lst"), "215\ntw.zeta\njunk\ntw.alpha\na.b\ncomp.os.os2\n.\n");

  Refresh();
  // The second list replaces the first; names added to the old ones would make seven items instead
  // of four.
  EXPECT_EQ(Items(AllGroupsListBox), (Lines{"alt.three", "tw.new.four", "tw.new.one", "tw.new.two"}));
  EXPECT_EQ(Text(GroupsPanelTitle), "All Newsgroups: 4");
  EXPECT_EQ(QueryGroupCount(), 4);
}

TEST_F(GroupListWindowTest, TheFirstSwitchDownloadsWhenThereIsNoListAndLoadsTheOneThereIs) {
  ScriptedNntpServer srv;
  srv.on("list", ListOf({"tw.b", "tw.a"}));
  ASSERT_TRUE(srv.start());
  UseServer(srv.server());

  // The answer is queued before the command, since the question comes up while the command is
  // handled.
  pmtest::ExpectMessageBox("Load Newsgroups", MBID_YES);
  Command(CMD_TOGGLE_GROUPS_PANEL);
  WaitForGroupLists();
  EXPECT_EQ(Items(AllGroupsListBox), (Lines{"tw.a", "tw.b"}));
  EXPECT_EQ(Text(GroupsPanelTitle), "All Newsgroups: 2");
  // Serves as the base for the count further down: the download took one connection.
  EXPECT_EQ(srv.connections(), 1);

  // Back to the subscribed groups and again to all groups: only shown.
  Command(CMD_TOGGLE_GROUPS_PANEL);
  EXPECT_EQ(ShowSubscribed.load(), 1);
  Command(CMD_TOGGLE_GROUPS_PANEL);
  WaitForGroupLists();
  EXPECT_EQ(ShowSubscribed.load(), 0);
  EXPECT_EQ(Items(AllGroupsListBox), (Lines{"tw.a", "tw.b"}));
  // Still one connection and one message box, so switching panels uses the loaded list and neither
  // asks nor downloads again.
  EXPECT_EQ(srv.connections(), 1);
  EXPECT_TRUE(pmtest::ShownMessageBoxes().size() == 1u);
}

TEST_F(GroupListWindowTest, AnExistingListIsLoadedWithoutAsking) {
  // This test starts no scripted server, so the names can only come from the file.
  WriteText("group.lst", "215\ntw.from.file\ntw.another\n.\n");

  Command(CMD_TOGGLE_GROUPS_PANEL);
  WaitForGroupLists();

  EXPECT_TRUE(pmtest::ShownMessageBoxes().empty());
  EXPECT_EQ(Items(AllGroupsListBox), (Lines{"tw.another", "tw.from.file"}));
  EXPECT_EQ(Text(GroupsPanelTitle), "All Newsgroups: 2");
  EXPECT_EQ(GroupListPending.load(), 0);
}

TEST_F(GroupListWindowTest, AFailedRefreshLeavesTheListEmptyAndGroupLstAsItWas) {
  const std::string oldList = "215\ntw.old\n.\n";
  // Each of these servers stops the download at a different step: no greeting, a refusing
  // greeting, a refused list command and a refused password.
  ScriptedNntpServer closedAfterGreeting(Reply::Drop());
  ScriptedNntpServer notReady({"502 You have no permission to talk.  Goodbye."});
  ScriptedNntpServer refusesList;
  refusesList.on("list", {"503 Data base problem"});
  ScriptedNntpServer wrongPassword;
  wrongPassword.on("authinfo user", {"381 PASS required"});
  wrongPassword.on("authinfo pass", {"481 Authentication failed"});
  for (ScriptedNntpServer* s : {&closedAfterGreeting, &notReady, &refusesList, &wrongPassword})
    ASSERT_TRUE(s->start());
  // The rows follow the course of a session: connect, greeting, login, list. Where the server
  // sends a refusing greeting or refuses the list, its own line is the expected status; the other
  // rows expect the program's texts.
  const struct {
    const char* what;
    std::string server;
    bool logIn;
    const char* status;
  } cases[] = {
      {"no server there", "127.0.0.1:1", false, "Error, Cannot connect to server."},
      {"no greeting", closedAfterGreeting.server(), false, "Connection Failed."},
      {"a greeting that refuses", notReady.server(), false,
       "502 You have no permission to talk.  Goodbye."},
      {"a refused login", wrongPassword.server(), true, "Invalid Login Name or Password"},
      {"a refused list", refusesList.server(), false, "503 Data base problem"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Written anew for each row, so a row that damaged the file could not spoil the ones after it.
    WriteText("group.lst", oldList);
    UseServer(c.server);
    // Assigned in each row, so the login is switched off again after the one row that needs it.
    settings.useAuthentication = c.logIn;
    GroupListPending = 1;
    // A name put in by hand. Without it the list box could be empty from the start, and the check
    // for emptiness would prove nothing.
    WinSendMsg(AllGroupsListBox, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("tw.shown.before"));

    Refresh();

    EXPECT_EQ(Status(), c.status);
    // A failed download must not cost the user the list from an earlier one.
    EXPECT_EQ(ReadText("group.lst"), oldList);
    EXPECT_TRUE(Items(AllGroupsListBox).empty());
    EXPECT_EQ(AllGroupsLoaded.load(), 0);
    // The busy flag has to be cleared on each of these failure paths, as no worker is left to
    // clear it later.
    EXPECT_EQ(GroupsBusy.load(), 0);
  }
}

// While a download runs, a second Refresh neither asks nor empties the list:
// the running download fills it.
TEST_F(GroupListWindowTest, ASecondRefreshWhileOneDownloadsIsRefused) {
  ScriptedNntpServer srv;
  Reply held = ListOf({"tw.b", "tw.a"});
  // The held reply keeps the first download waiting until release(), so the second command is sure
  // to arrive while it runs.
  held.hold = true;
  srv.on("list", held);
  ASSERT_TRUE(srv.start());
  UseServer(srv.server());

  pmtest::ExpectMessageBox("Re-Load Newsgroups", MBID_YES);
  Command(CMD_REFRESH_GROUP_LIST);
  // The worker reports to the window while it talks, so the loop runs.
  ASSERT_TRUE(pmtest::RunUntil([&] { return !srv.commands().empty(); }, kWorkerWaitMs));
  // This second answer is meant to stay unused; it is there so that a wrongly repeated question
  // would show up in the count below.
  pmtest::ExpectMessageBox("Re-Load Newsgroups", MBID_YES);
  Command(CMD_REFRESH_GROUP_LIST);

  EXPECT_EQ(Status(), "Still Retrieving groups, Be Patient.");
  // Returns how many expected boxes never appeared: 1 means the second command didn't ask, 0 would
  // mean it did.
  EXPECT_EQ(pmtest::ClearExpectations(), 1) << "the question was asked again";
  // Released only after the checks. Earlier, the first download could finish and the second
  // refresh would rightly be accepted.
  srv.release();
  WaitForGroupLists();
  EXPECT_EQ(Items(AllGroupsListBox), (Lines{"tw.a", "tw.b"}));
  EXPECT_EQ(Status(), "Done");
  // The refused refresh opened no connection of its own.
  EXPECT_EQ(srv.connections(), 1);
}

TEST_F(GroupListWindowTest, BeyondTheTableTheFirstNamesAreListedWithAStatusText) {
  // One name more than the table holds, 50001 in all, is the smallest file that overflows it.
  const int total = static_cast<int>(kMaxAllGroups) + 1;
  std::string text = "215\n";
  char name[32];
  // Written from the highest number down, so cutting and sorting can be told apart. Cutting first
  // loses g00001, the last in the file; sorting first would lose g50001.
  for (int i = total; i >= 1; --i) {
    // The zero padding makes the order of the texts the order of the numbers.
    std::snprintf(name, sizeof name, "tw.big.g%05d\n", i);
    text += name;
  }
  WriteText("group.lst", text + ".\n");

  Command(CMD_TOGGLE_GROUPS_PANEL);
  WaitForGroupLists();

  EXPECT_EQ(Status(), "Done, only the first 50000 newsgroups are listed.");
  // The title counts the names listed, not the 50001 in the file.
  EXPECT_EQ(Text(GroupsPanelTitle), "All Newsgroups: 50000");
  const Lines items = Items(AllGroupsListBox);
  ASSERT_EQ(items.size(), kMaxAllGroups);
  // The file's first 50000 names, that is all but g00001, sorted.
  EXPECT_EQ(items.front(), "tw.big.g00002");
  EXPECT_EQ(items.back(), "tw.big.g50001");
}

}  // namespace
