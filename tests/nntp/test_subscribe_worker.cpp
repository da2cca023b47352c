// Subscribing against a scripted server: what joins SubscribedTable,
// SubscribedListBox and group.sub, and what leaves them alone.
#include "group_list_fixture.h"

#include "app/command_handlers.h"
#include "nntp/subscribe_worker.h"
#include "nntp/server_connection.h"
#include "support/scripted_nntp.h"

#include <map>

using namespace grouptest;
using Reply = ScriptedNntpServer::Reply;

namespace {

// One name is the beginning of the other. With comp.os.os2.apps subscribed, comp.os.os2 must still
// count as a new group, so a comparison that stops at the shorter name would fail these tests.
constexpr char kApps[] = "comp.os.os2.apps";
constexpr char kOs2[] = "comp.os.os2";

// A reader server that knows a few groups and one login.
class GroupServer {
 public:
  // The blank in the pattern makes the group name start at character 6 of the command. The handler
  // looks the name up when the command comes, so a test can add replies after construction. The
  // map has no lock: set replies while no worker is running.
  GroupServer() {
    srv_.on("group ", [this](const std::string& cmd) {
      auto it = replies_.find(cmd.substr(6));
      return Reply{it != replies_.end() ? it->second : "411 No such group " + cmd.substr(6)};
    });
    srv_.on("authinfo user", Reply{"381 PASS required"});
    srv_.on("authinfo pass", [](const std::string& cmd) {
      return Reply{cmd == "authinfo pass right" ? "281 Authentication succeeded"
                                                : "502 Authentication error"};
    });
  }
  bool start() { return srv_.start(); }
  void reply(const std::string& group, const std::string& line) { replies_[group] = line; }
  ScriptedNntpServer& server() { return srv_; }

 private:
  ScriptedNntpServer srv_;
  std::map<std::string, std::string> replies_;
};

// Expected items are built with the program's own formatter, so the tests follow its column
// layout. An item added by subscribing ends in a blank, the listed one from SubscribeApps does
// not.
std::string Item(long count, const char* group, bool trailingBlank) {
  char text[180];
  FormatSubscribedItem(text, sizeof text, count, group, trailingBlank);
  return text;
}

// The names are copied while the guard is held, so the caller can compare them after it is
// released.
Lines TableNames() {
  SubscribedTableGuard guard;
  Lines names;
  for (LONG i = 0; i < subscribedCount; ++i) names.emplace_back(SubscribedTable[i].name);
  return names;
}

class SubscribeTest : public GroupListWindowTest {
 protected:
  void SetUp() override {
    GroupListWindowTest::SetUp();
    // The numbers after 211 are the count, the low and the high article number. The odd replies
    // each break one rule: no numbers, no high number, a high number at the bottom of the 64-bit
    // range, and a negative count with low above high.
    server_.reply(kOs2, "211 1234 1 1234 comp.os.os2");
    server_.reply(kApps, "211 12 3 14 comp.os.os2.apps");
    server_.reply("tw.bare", "211");
    server_.reply("tw.short", "211 6 101");
    server_.reply("tw.negative", "211 5 1 -9223372036854775808");
    server_.reply("tw.upside", "211 -5 10 2");
    server_.reply("tw.auth.needed", "480 Authentication required");
    ASSERT_TRUE(server_.start());
    UseServer(server_.server().server());
    // These two flags stand for a connect that has been started and has finished. Tests of the
    // earlier states set one of them back to 0.
    ConnectStarted = 1;
    Connected = 1;
  }

  // The state a connect-and-update run leaves: comp.os.os2.apps subscribed,
  // read from group.sub and listed.
  void SubscribeApps() {
    WriteText("group.sub", kAppsFile);
    SubscribedTableGuard guard;
    // Reading the file replaces what the table held. A loop can therefore call this again after a
    // case that added a group and start from one group each time. The list box is not emptied, so
    // such a loop has to do that itself.
    ReadGroupFile();
    WinSendMsg(SubscribedListBox, LM_INSERTITEM, MPFROMSHORT(LIT_END),
               MPFROMP(Item(12, kApps, false).c_str()));
  }

  // The worker runs on its own, so the wait comes before any check of the status, table, list or
  // file.
  void Subscribe(const char* group) {
    StartSubscribeWorker(MainWindow, group);
    WaitForSubscription();
  }

  // Each group is its name, its number lines and a dot; one more dot ends the file. A new group
  // goes in before that last dot.
  static constexpr char kAppsFile[] = "comp.os.os2.apps\n0\n.\n.\n";
  GroupServer server_;
};

TEST_F(SubscribeTest, AGroupTheServerHasJoinsTheTableTheListAndGroupSub) {
  SubscribeApps();
  Subscribe(kOs2);

  EXPECT_EQ(Status(), "Subscribed.");
  EXPECT_EQ(TableNames(), (Lines{kApps, kOs2}));
  EXPECT_EQ(Items(SubscribedListBox), (Lines{Item(12, kApps, false), "1234 comp.os.os2 "}));
  EXPECT_EQ(ReadText("group.sub"), "comp.os.os2.apps\n0\n.\ncomp.os.os2\n0\n.\n.\n");
  EXPECT_EQ(server_.server().commands(), (Lines{"capabilities", "group comp.os.os2"}));
  EXPECT_EQ(SubscribeIdle.load(), 1);

  // The same group a second time, by its whole name.
  Subscribe(kOs2);
  EXPECT_EQ(Status(), "Already Subscribed");
  EXPECT_EQ(TableNames(), (Lines{kApps, kOs2}));
  EXPECT_EQ(Items(SubscribedListBox).size(), 2u);
}

TEST_F(SubscribeTest, WhatTheServerOrTheTableRefusesChangesNothing) {
  // A group the server knows, longer than the 119 characters of a record.
  const std::string longName = "tw.long." + std::string(120, 'x');
  server_.reply(longName, "211 1 1 1 " + longName);
  const struct {
    const char* what;
    std::string group;
    bool logIn;
    const char* password;
    const char* status;
  } cases[] = {
      {"subscribed already", kApps, false, "", "Already Subscribed"},
      {"a group the server lacks", "tw.missing", false, "", "Error, Not Subscribed."},
      {"a group reply without its numbers", "tw.bare", false, "", "Error, Not Subscribed."},
      {"a group reply without its high number", "tw.short", false, "", "Error, Not Subscribed."},
      {"a group reply with a negative high number", "tw.negative", false, "", "Error, Not Subscribed."},
      {"a group reply with a negative count", "tw.upside", false, "", "Error, Not Subscribed."},
      {"a group the server will not show without a login", "tw.auth.needed", false, "",
       "Error, Not Subscribed."},
      {"a refused login", kOs2, true, "wrong", "Invalid Login Name or Password"},
      {"a name longer than a subscription holds", longName, false, "",
       "Error, Not Subscribed. The group name is too long."},
  };
  // The starting state is set up once. Each case must leave it untouched, so a change made by one
  // case would also show up in the next.
  SubscribeApps();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    settings.useAuthentication = c.logIn;
    std::snprintf(settings.loginName, sizeof settings.loginName, "%s", "tester");
    std::snprintf(settings.loginPassword, sizeof settings.loginPassword, "%s", c.password);
    Subscribe(c.group.c_str());

    EXPECT_EQ(Status(), c.status);
    EXPECT_EQ(TableNames(), Lines{kApps});
    EXPECT_EQ(Items(SubscribedListBox), Lines{Item(12, kApps, false)});
    EXPECT_EQ(ReadText("group.sub"), kAppsFile);
    EXPECT_EQ(SubscribeIdle.load(), 1);
  }
}

// A server that misbehaves on the group command: the run ends in bounded
// time, and only a group the server said it has joins the table.
TEST_F(SubscribeTest, MisbehavingGroupRepliesEndTheRunInTime) {
  // The first limit is for a wait without data, the second for the reply as a whole. The trickled
  // reply has 18 bytes at 100 ms each: no wait reaches 500 ms, but the 1.8 seconds in all pass the
  // 800 ms.
  nntp::ServerReadTimeoutMs = 500;
  nntp::ServerReplyTimeLimitMs = 800;
  auto raw = [](const std::string& bytes, Reply::Then then) {
    Reply r{bytes};
    r.raw = true;
    r.then = then;
    return r;
  };
  // The NUL case gives its length, 16 + 1 + 2 = 19, because a plain literal would end at the NUL.
  // Its reply names tw.nul, yet tw.odd joins the table: the name comes from the request. The reply
  // closed before its line end has all its numbers and is still refused.
  const struct {
    const char* what;
    Reply reply;
    const char* status;
    Lines names;
  } cases[] = {
      {"silence", Reply::Silent(), "Error, Not Subscribed.", Lines{kApps}},
      {"closed before a reply", Reply::Drop(), "Error, Not Subscribed.", Lines{kApps}},
      {"closed before the reply's line end", raw("211 5 1 5 tw.odd", Reply::Then::Close),
       "Error, Not Subscribed.", Lines{kApps}},
      {"a byte every 100 ms", Reply::Trickle("211 5 1 5 tw.odd\r\n", 100),
       "The server's reply took too long; the connection was closed.", Lines{kApps}},
      {"a NUL inside the reply", raw(std::string("211 5 1 5 tw.nul\0\r\n", 19), Reply::Then::Continue),
       "Subscribed.", Lines{kApps, "tw.odd"}},
      {"a reply line of 100 kB", raw("211 5 1 5 " + std::string(100'000, 'x') + "\r\n", Reply::Then::Continue),
       "Subscribed.", Lines{kApps, "tw.odd"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SubscribeApps();
    ScriptedNntpServer odd;
    odd.on("group", c.reply);
    ASSERT_TRUE(odd.start());
    UseServer(odd.server());
    Subscribe("tw.odd");
    EXPECT_EQ(Status(), c.status);
    EXPECT_EQ(TableNames(), c.names);
    EXPECT_EQ(SubscribeIdle.load(), 1);
    // The next round's SubscribeApps inserts its item again, so the list is emptied first.
    WinSendMsg(SubscribedListBox, LM_DELETEALL, 0, 0);
  }
  // The limits are globals, so later tests would run with the short ones if they were not put
  // back.
  nntp::ServerReadTimeoutMs = kDefaultReadTimeoutMs;
  nntp::ServerReplyTimeLimitMs = nntp::kReplyTimeLimitMs;
}

TEST_F(SubscribeTest, BeforeAnyConnectNoServerIsAsked) {
  // With no connect started, the worker stops before it opens a connection, though a server is set
  // and listening.
  ConnectStarted = 0;
  Subscribe(kOs2);
  EXPECT_EQ(Status(), "No Connection Made.");
  EXPECT_EQ(server_.server().connections(), 0);
  EXPECT_TRUE(TableNames().empty());
  EXPECT_EQ(SubscribeIdle.load(), 1);
}

TEST_F(SubscribeTest, TheLoginComesBeforeTheGroupWhenTheSettingsAskForIt) {
  settings.useAuthentication = 1;
  std::snprintf(settings.loginName, sizeof settings.loginName, "%s", "tester");
  std::snprintf(settings.loginPassword, sizeof settings.loginPassword, "%s", "right");
  Subscribe(kOs2);
  EXPECT_EQ(Status(), "Subscribed.");
  EXPECT_EQ(server_.server().commands(),
            (Lines{"capabilities", "authinfo user tester", "authinfo pass right",
                   "group comp.os.os2"}));
}

// Any greeting lets the run go on; a connection that ends before greeting
// ends the run without a command sent.
TEST_F(SubscribeTest, AnyGreetingGoesOnButNoGreetingEndsTheRun) {
  // The 400 greeting skips the capabilities command and goes straight to the group. The 201
  // greeting still asks for the list, as subscribing needs no posting.
  const struct {
    const char* what;
    Reply greeting;
    const char* status;
    Lines commands;
  } cases[] = {
      {"a greeting without posting", Reply{"201 no posting here"}, "Subscribed.",
       {"capabilities", "group comp.os.os2"}},
      {"a greeting of another kind", Reply{"400 service temporarily unavailable"}, "Subscribed.",
       {"group comp.os.os2"}},
      {"no greeting at all", Reply::Drop(), "Connection Failed.", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    {
      // The guard gets a block of its own so that it is released before the worker starts and
      // needs the table.
      SubscribedTableGuard guard;
      subscribedCount = 0;
    }
    WriteText("group.sub", ".\n");
    WinSendMsg(SubscribedListBox, LM_DELETEALL, 0, 0);
    ScriptedNntpServer srv(c.greeting);
    srv.on("group ", Reply{"211 1234 1 1234 comp.os.os2"});
    ASSERT_TRUE(srv.start());
    UseServer(srv.server());
    Subscribe(kOs2);
    EXPECT_EQ(Status(), c.status);
    EXPECT_EQ(srv.commands(), c.commands);
    EXPECT_EQ(SubscribeIdle.load(), 1);
  }
}

// Subscribing while the first connect-and-update run still waits for the
// server, or after one that never got to read group.sub: the table is still
// empty, but group.sub holds the user's groups. They stay.
TEST_F(SubscribeTest, SubscriptionsOfGroupSubNotYetReadAreKept) {
  Connected = 0;
  WriteText("group.sub", "tw.one\n5\n7\n.\ntw.two\n0\n.\n.\n");
  Subscribe(kOs2);
  EXPECT_EQ(Status(), "Subscribed.");
  EXPECT_EQ(TableNames(), (Lines{"tw.one", "tw.two", kOs2}));
  EXPECT_EQ(ReadText("group.sub"), "tw.one\n5\n7\n.\ntw.two\n0\n.\ncomp.os.os2\n0\n.\n.\n");
}

TEST_F(SubscribeTest, AFullTableKeepsEveryGroupItHolds) {
  {
    // The table is filled directly, without group.sub. The last name, tw.g1999, belongs to a limit
    // of 2000 groups, and the file still reads as empty afterwards because the refused
    // subscription does not save the table.
    SubscribedTableGuard guard;
    for (int i = 0; i < kMaxSubscribedGroups; ++i)
      ASSERT_GE(AppendSubscribedGroup(("tw.g" + std::to_string(i)).c_str()), 0);
  }
  Subscribe(kOs2);
  EXPECT_EQ(Status(), "Error, Not Subscribed. Too many groups subscribed.");
  const Lines names = TableNames();
  ASSERT_EQ(names.size(), static_cast<std::size_t>(kMaxSubscribedGroups));
  EXPECT_EQ(names.back(), "tw.g1999");
  EXPECT_EQ(ReadText("group.sub"), "");
}

TEST_F(SubscribeTest, TheSubscribeCommandTakesTheSelectedGroupOfTheAllGroupsList) {
  for (const char* name : {"tw.first", kOs2, "tw.last"})
    WinSendMsg(AllGroupsListBox, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(name));
  // Nothing selected: nothing to do.
  Command(CMD_SUBSCRIBE);
  EXPECT_EQ(SubscribeIdle.load(), 1);
  EXPECT_EQ(server_.server().connections(), 0);

  // List items count from 0, so 1 selects the middle entry. Taking the first or the last entry
  // instead would subscribe another group and fail the test.
  WinSendMsg(AllGroupsListBox, LM_SELECTITEM, MPFROMLONG(1), MPFROMLONG(TRUE));
  Command(CMD_SUBSCRIBE);
  WaitForSubscription();
  EXPECT_EQ(Status(), "Subscribed.");
  EXPECT_EQ(TableNames(), Lines{kOs2});
}

}  // namespace
