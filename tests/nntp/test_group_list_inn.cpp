// The list of all groups and subscribing against the project's INN server,
// on its open port and on the port that demands a login.
#include "group_list_fixture.h"

#include "app/command_handlers.h"
#include "nntp/subscribe_worker.h"
#include "nntp/server_connection.h"
#include "support/inn_server.h"

#include <algorithm>
#include <cstring>

using namespace grouptest;

namespace {

// Each test asks the shared server for available() first and skips with its reason, so no other
// call here goes to a server that isn't running.
InnServer& Inn() { return *InnServer::Shared(); }

// Drops the status texts of the helpers' own connections, so what Status() returns in a test comes
// from the program's window alone.
struct Recorded final : nntp::StatusSink {
  void show(PCSZ) override {}
};

// The names the server lists, by a LIST of the test's own, as the list
// window shows them: names with a dot and more than three characters,
// sorted.
Lines ServerGroupNames(const std::string& server, bool logIn) {
  nntp::ServerConnection conn;
  Recorded status;
  Lines names;
  // The greeting has to be read before the first command, or it would be taken for that command's
  // reply. A failure here or at the login returns an empty list.
  if (nntp::OpenServerConnection(conn, server.c_str(), status) != 0 || !conn.readLine())
    return names;
  if (logIn) {
    // The login goes out before the list command, because the login port answers an
    // unauthenticated list with 480.
    const nntp::ServerLogin login{1, InnServer::kAuthUser, InnServer::kAuthPassword};
    if (!nntp::SendAuthInfo(conn, login, status)) return names;
  }
  if (!conn.send("list\r\n") || !conn.readLine() || conn.line[0] != '2') return names;
  // The lone dot is the regular end. A connection that breaks off also ends the loop, and the
  // names read so far are kept.
  while (conn.readLine() && !nntp::IsTerminatorLine(conn.line)) {
    const std::string line = conn.line;
    // Only the name is kept: "tw.a 0000000005 0000000001 y" becomes "tw.a". The line end is among
    // the separators, so a line with nothing but a name works too.
    const std::string name = line.substr(0, line.find_first_of(" \t\r\n"));
    if (name.size() > 3 && name.find('.') != std::string::npos) names.push_back(name);
  }
  // The lists are compared position by position, so the order counts as much as the names.
  std::sort(names.begin(), names.end());
  return names;
}

bool Has(const Lines& items, const char* name) {
  return std::find(items.begin(), items.end(), name) != items.end();
}

// Only fills in the settings; nothing is sent until the next refresh or subscribe worker. The user
// name is the valid one each time, so the password alone decides the outcome.
void LogIn(const char* password) {
  settings.useAuthentication = 1;
  std::snprintf(settings.loginName, sizeof settings.loginName, "%s", InnServer::kAuthUser);
  std::snprintf(settings.loginPassword, sizeof settings.loginPassword, "%s", password);
}

// Built with the program's own formatter, so the expected item follows any change to its layout.
std::string Item(long count, const char* group) {
  char text[180];
  FormatSubscribedItem(text, sizeof text, count, group, true);
  return text;
}

// A connection or login that fails returns the reply as constructed. A refused group is still
// parsed, so the code then holds the server's refusal; callers must check for 211 before using the
// count.
nntp::GroupReply GroupOnServer(const std::string& server, const char* group, bool logIn) {
  nntp::ServerConnection conn;
  Recorded status;
  nntp::GroupReply reply;
  if (nntp::OpenServerConnection(conn, server.c_str(), status) != 0 || !conn.readLine())
    return reply;
  const nntp::ServerLogin login{logIn ? 1 : 0, InnServer::kAuthUser, InnServer::kAuthPassword};
  if (nntp::SendAuthInfo(conn, login, status) && nntp::SelectGroup(conn, group))
    nntp::ParseGroupReply(conn.line, reply);
  return reply;
}

TEST_F(GroupListWindowTest, TheServersListFillsTheAllGroupsList) {
  if (!Inn().available()) GTEST_SKIP() << Inn().skipReason();
  UseServer(Inn().server());
  const Lines expected = ServerGroupNames(Inn().server(), false);
  // Without this check a failed LIST of the test's own would match an empty list box, and the test
  // would pass for nothing.
  ASSERT_FALSE(expected.empty());

  Refresh();

  const Lines items = Items(AllGroupsListBox);
  EXPECT_EQ(items, expected);
  for (const char* group : {InnServer::kThreadsGroup, InnServer::kEmptyGroup, InnServer::kPostGroup})
    EXPECT_TRUE(Has(items, group)) << group;
  EXPECT_EQ(Text(GroupsPanelTitle), "All Newsgroups: " + std::to_string(expected.size()));
  EXPECT_EQ(Status(), "Done");
}

TEST_F(GroupListWindowTest, TheSameListOverTls) {
  if (!Inn().available()) GTEST_SKIP() << Inn().skipReason();
  UseServer(Inn().tlsServer());
  Refresh();
  // The expected names come from the plain port: encryption must not change which groups are
  // listed.
  EXPECT_EQ(Items(AllGroupsListBox), ServerGroupNames(Inn().server(), false));
  EXPECT_EQ(Status(), "Done");
}

TEST_F(GroupListWindowTest, TheLoginPortListsOnlyAfterTheRightLogin) {
  if (!Inn().available()) GTEST_SKIP() << Inn().skipReason();
  UseServer(Inn().authServer());

  Refresh();
  // The window shows the server's own refusal line. Only its code is compared, as the wording
  // belongs to the server.
  EXPECT_EQ(Status().substr(0, 3), "480");
  EXPECT_TRUE(Items(AllGroupsListBox).empty());
  EXPECT_EQ(ReadText("group.lst"), "");

  LogIn("not-the-password");
  Refresh();
  EXPECT_EQ(Status(), "Invalid Login Name or Password");
  EXPECT_EQ(ostest::Beeps().size(), 1u);
  // Neither the missing nor the wrong login may leave anything in group.lst; a refusal stored
  // there could later be loaded as a list.
  EXPECT_EQ(ReadText("group.lst"), "");

  LogIn(InnServer::kAuthPassword);
  Refresh();
  const Lines items = Items(AllGroupsListBox);
  EXPECT_EQ(items, ServerGroupNames(Inn().authServer(), true));
  EXPECT_TRUE(Has(items, InnServer::kAuthGroup));
  EXPECT_EQ(Status(), "Done");
}

TEST_F(GroupListWindowTest, SubscribingAsksTheServerForTheGroup) {
  if (!Inn().available()) GTEST_SKIP() << Inn().skipReason();
  const nntp::GroupReply threads = GroupOnServer(Inn().server(), InnServer::kThreadsGroup, false);
  ASSERT_EQ(threads.code, 211);
  UseServer(Inn().server());
  // No connect command runs in this test, so it sets both flags itself before it subscribes.
  ConnectStarted = 1;
  Connected = 1;

  StartSubscribeWorker(MainWindow, InnServer::kThreadsGroup);
  // The wait comes before the status is read and before the next worker starts, so each text
  // belongs to its own subscription.
  WaitForSubscription();
  EXPECT_EQ(Status(), "Subscribed.");
  StartSubscribeWorker(MainWindow, "tw.test.no.such.group");
  WaitForSubscription();
  EXPECT_EQ(Status(), "Error, Not Subscribed.");

  // The group that only a login shows.
  UseServer(Inn().authServer());
  LogIn(InnServer::kAuthPassword);
  StartSubscribeWorker(MainWindow, InnServer::kAuthGroup);
  WaitForSubscription();
  EXPECT_EQ(Status(), "Subscribed.");

  // The refused group adds no item, and the other two stand in the order they were subscribed.
  EXPECT_EQ(Items(SubscribedListBox), (Lines{Item(threads.count, InnServer::kThreadsGroup),
                                             Item(2, InnServer::kAuthGroup)}));
  // Each group takes three lines, its name, "0" and ".", and one more "." closes the file. Two
  // groups therefore end in two dots.
  EXPECT_EQ(ReadText("group.sub"), std::string(InnServer::kThreadsGroup) + "\n0\n.\n" +
                                       InnServer::kAuthGroup + "\n0\n.\n.\n");
}

}  // namespace
