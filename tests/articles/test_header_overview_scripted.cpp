// Which way a group is read, against scripted servers that offer or refuse
// what INN always has: a capability list without OVER, OVER refused with
// 503, a server that knows neither CAPABILITIES nor XHDR but answers XOVER,
// one that has neither, and an overview format in another order.
#include "header_worker_fixture.h"

#include "support/scripted_nntp.h"

using namespace headertest;
using Reply = ScriptedNntpServer::Reply;

namespace {

constexpr const char* kGroup = "tw.scripted";

const Reply kCapabilitiesWithOver =
    Reply::Multi("101 Capability list:", {"VERSION 2", "READER", "OVER", "LIST ACTIVE OVERVIEW.FMT"});
const Reply kCapabilitiesWithoutOver =
    Reply::Multi("101 Capability list:", {"VERSION 2", "READER", "HDR", "LIST ACTIVE"});
const Reply kUnknown{"500 Unknown command"};

// Three articles in the standard overview order.
const Reply kOverview = Reply::Multi(
    "224 Overview information follows",
    {"1\tOne\ta@example.com\tdate\t<1@x>\t\t100\t10", "2\tTwo\tb@example.com\tdate\t<2@x>\t<1@x>\t100\t20",
     "3\tThree\tc@example.com\tdate\t<3@x>\t<1@x> <2@x>\t100\t30"});

void AnswerXhdr(ScriptedNntpServer& srv) {
  srv.on("xhdr subject", Reply::Multi("221 subject", {"1 One", "2 Two", "3 Three"}));
  srv.on("xhdr from", Reply::Multi("221 from", {"1 a@example.com", "2 b@example.com", "3 c@example.com"}));
  srv.on("xhdr lines", Reply::Multi("221 lines", {"1 10", "2 20", "3 30"}));
}

const std::vector<std::string> kItems = {" 1       10     One (a@example.com)", " 2       20     Two (b@example.com)",
                                         " 3       30     Three (c@example.com)"};

// The commands of the load but the group and quit, so a capability list
// asked once when the session opens shows once.
std::vector<std::string> Asked(const ScriptedNntpServer& srv) {
  std::vector<std::string> out;
  for (const std::string& c : srv.commands())
    if (c.rfind("group ", 0) != 0 && c != "quit") out.push_back(c);
  return out;
}

}  // namespace

TEST_F(HeaderWorkerTest, TheServerDecidesBetweenOverviewAndXhdr) {
  const std::vector<std::string> xhdr = {"xhdr subject 0-", "xhdr from 0-", "xhdr lines 0-"};
  const struct {
    const char* name;
    std::function<void(ScriptedNntpServer&)> setUp;
    std::vector<std::string> asked;
    bool login = false;
  } cases[] = {
      {"OVER listed",
       [](ScriptedNntpServer& srv) {
         srv.on("capabilities", kCapabilitiesWithOver);
         srv.on("over", kOverview);
       },
       {"capabilities", "list overview.fmt", "over 0-3"}},
      {"no OVER listed",
       [](ScriptedNntpServer& srv) {
         srv.on("capabilities", kCapabilitiesWithoutOver);
         AnswerXhdr(srv);
       },
       {"capabilities", xhdr[0], xhdr[1], xhdr[2]}},
      {"OVER refused",
       [](ScriptedNntpServer& srv) {
         srv.on("capabilities", kCapabilitiesWithOver);
         srv.on("over", Reply{"503 overview not available"});
         AnswerXhdr(srv);
       },
       {"capabilities", "list overview.fmt", "over 0-3", xhdr[0], xhdr[1], xhdr[2]}},
      // jamnntpd: neither CAPABILITIES nor XHDR, but XOVER.
      {"XOVER only",
       [](ScriptedNntpServer& srv) {
         srv.on("capabilities", kUnknown);
         srv.on("xover", kOverview);
         srv.on("xhdr", kUnknown);
       },
       {"capabilities", "list overview.fmt", "xover 0-3"}},
      {"XHDR refused after a list without OVER",
       [](ScriptedNntpServer& srv) {
         srv.on("capabilities", kCapabilitiesWithoutOver);
         srv.on("xhdr", kUnknown);
         srv.on("xover", kOverview);
       },
       {"capabilities", xhdr[0], "list overview.fmt", "xover 0-3"}},
      // A server may offer more to a known user: the list is asked again.
      {"OVER listed only after the login",
       [](ScriptedNntpServer& srv) {
         srv.onEach("capabilities", {kCapabilitiesWithoutOver, kCapabilitiesWithOver});
         srv.on("authinfo user", Reply{"381 more"});
         srv.on("authinfo pass", Reply{"281 ok"});
         srv.on("over", kOverview);
       },
       {"capabilities", "authinfo user reader", "authinfo pass secret", "capabilities",
        "list overview.fmt", "over 0-3"},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedNntpServer srv;
    srv.on("group", Reply{"211 3 1 3 tw.scripted"});
    c.setUp(srv);
    ASSERT_TRUE(srv.start());
    UseServer(srv.server(), SortAscending);
    settings.useAuthentication = c.login ? 1 : 0;
    std::snprintf(settings.loginName, sizeof settings.loginName, "%s", "reader");
    std::snprintf(settings.loginPassword, sizeof settings.loginPassword, "%s", "secret");

    ASSERT_TRUE(Load(kGroup));

    EXPECT_EQ(Asked(srv), c.asked);
    EXPECT_EQ(Items(), kItems);
    EXPECT_EQ(Text(StatusLine), "Done.");
  }
}

TEST_F(HeaderWorkerTest, AServerWithNeitherXhdrNorXoverShowsItsReply) {
  ScriptedNntpServer srv;
  srv.on("group", Reply{"211 3 1 3 tw.scripted"});
  srv.on("capabilities", kUnknown);
  srv.on("xover", kUnknown);
  srv.on("xhdr", kUnknown);
  ASSERT_TRUE(srv.start());
  UseServer(srv.server(), SortAscending);
  WriteTextFile("header.txt", "221 s\r\n7 Old\r\n.\r\n");

  ASSERT_TRUE(Load(kGroup));

  EXPECT_EQ(Asked(srv), (std::vector<std::string>{"capabilities", "list overview.fmt", "xover 0-3",
                                                  "xhdr subject 0-"}));
  EXPECT_EQ(Text(StatusLine), "500 Unknown command");
  EXPECT_TRUE(Items().empty());
  EXPECT_EQ(ReadTextFile("header.txt"), "221 s\r\n7 Old\r\n.\r\n");
  EXPECT_EQ(ViewBusy.load(), 0);
}

TEST_F(HeaderWorkerTest, TheOverviewIsReadInTheOrderTheServerLists) {
  ScriptedNntpServer srv;
  srv.on("group", Reply{"211 4 1 4 tw.scripted"});
  srv.on("capabilities", kCapabilitiesWithOver);
  srv.on("list overview.fmt", Reply::Multi("215 Order of fields", {"From:", "Lines:", "Subject:"}));
  srv.on("over", Reply::Multi("224 follows", {"1\tAnn\t4\tFirst", "2\tBen\t\tSecond", "3\tCid", "4\tDee\t9\tLast"}));
  ASSERT_TRUE(srv.start());
  UseServer(srv.server(), SortAscending);

  ASSERT_TRUE(Load(kGroup));

  // An empty count, and a line that stops before the count and the subject.
  EXPECT_EQ(Items(), (std::vector<std::string>{" 1       4      First (Ann)", " 2              Second (Ben)",
                                               " 3               (Cid)", " 4       9      Last (Dee)"}));
  // The download by article number, then the list: once per percentage.
  EXPECT_EQ(ProgressLog(), (std::vector<LONG>{25, 50, 75, 99, 100, -1, 25, 50, 75, 100, -1}));
}
