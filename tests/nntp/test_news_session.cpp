// Opening a news session against a scripted server: which greetings each
// kind of worker takes, what they say to Connected and ConnectStarted, and
// where the login and the group selection stop a session.
#include "nntp/news_session.h"

#include "nntp/tls_session.h"
#include "connection_test_helpers.h"
#include "shell/flags.h"
#include "support/scripted_nntp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using nntp::GreetingFlag;
using nntp::GreetingTest;
using nntp::NewsSession;
using nntptest::RecordedStatus;
using Reply = ScriptedNntpServer::Reply;
using Lines = std::vector<std::string>;

// The greeting rules of the workers, by the workers that use them.
struct WorkerRule {
  // Used only in the trace text, to tell which rule a failed row belongs to.
  const char* worker;
  GreetingTest test;
  GreetingFlag flag;
  // When false, the session gets a null group and ends its opening without a group command.
  bool selectsGroup;
};
// Takes only a greeting that allows posting: 200 opens the session and 201 is refused. Neither
// flag is written.
constexpr WorkerRule kConnect{"connect-and-update", GreetingTest::Posting, GreetingFlag::Untouched,
                              false};
// Unlike the rule above, it also takes 201, since fetching the list needs no right to post. A 400
// is still refused.
constexpr WorkerRule kGroupList{"group list", GreetingTest::Ready, GreetingFlag::Untouched, false};
// Any greeting that arrives opens the session, even a 400, but the flag tells them apart: 200 sets
// ConnectStarted to 1, and 400 leaves it at 0.
constexpr WorkerRule kSubscribe{"subscribe", GreetingTest::Arrived, GreetingFlag::ConnectStarted,
                                false};
// Goes on to the group command even after a 400. Connected notes whether posting is allowed: 1
// after 200, 0 after 201 or 400.
constexpr WorkerRule kLoad{"header and article load", GreetingTest::Ignored,
                           GreetingFlag::Connected, true};

// Opens a session with `args` on `srv`, which then stops; the status texts
// go to `status`.
NewsSession OpenOn(ScriptedNntpServer& srv, nntp::NewsSessionArgs args, RecordedStatus& status) {
  // A named copy, because args.server is a bare pointer and the text must live until
  // OpenNewsSession returns.
  const std::string server = srv.server();
  args.server = server.c_str();
  nntp::ServerConnection conn;
  const NewsSession result = nntp::OpenNewsSession(conn, args, status);
  // The connection is closed and the server stopped before returning, so callers read
  // srv.commands() when the conversation is over.
  conn.close();
  srv.stop();
  return result;
}

TEST(NewsSession, EachWorkerJudgesTheGreetingByItsOwnRule) {
  const struct {
    WorkerRule rule;
    Reply greeting;
    NewsSession result;
    // The 7 is a value none of these rules stores, so a 7 afterwards shows that Connected was left
    // alone, while a 0 shows that it was written.
    int connected;       // Connected afterwards; it was 7 before
    int connectStarted;  // ConnectStarted afterwards; it was 0 before
    // CAPABILITIES is asked only after a greeting of 200 or 201. After a 400 the subscribe rule
    // sends nothing, and the load rule sends only its group command.
    Lines commands;
  } cases[] = {
      {kConnect, Reply{"200 ready"}, NewsSession::Open, 7, 0, {"capabilities"}},
      {kConnect, Reply{"201 no posting"}, NewsSession::GreetingRefused, 7, 0, {}},
      {kConnect, Reply::Drop(), NewsSession::NoGreeting, 7, 0, {}},
      {kGroupList, Reply{"201 no posting"}, NewsSession::Open, 7, 0, {"capabilities"}},
      {kGroupList, Reply{"400 service unavailable"}, NewsSession::GreetingRefused, 7, 0, {}},
      {kGroupList, Reply::Drop(), NewsSession::NoGreeting, 7, 0, {}},
      {kSubscribe, Reply{"200 ready"}, NewsSession::Open, 7, 1, {"capabilities"}},
      {kSubscribe, Reply{"400 service unavailable"}, NewsSession::Open, 7, 0, {}},
      {kSubscribe, Reply::Drop(), NewsSession::NoGreeting, 7, 0, {}},
      {kLoad, Reply{"200 ready"}, NewsSession::Open, 1, 0, {"capabilities", "group tw.test"}},
      {kLoad, Reply{"201 no posting"}, NewsSession::Open, 0, 0, {"capabilities", "group tw.test"}},
      {kLoad, Reply{"400 service unavailable"}, NewsSession::Open, 0, 0, {"group tw.test"}},
  };
  for (const auto& c : cases) {
    // A dropped connection has no greeting lines, so the first line can't be read without this
    // check.
    SCOPED_TRACE(std::string(c.rule.worker) + ", greeting " +
                 (c.greeting.lines.empty() ? "none" : c.greeting.lines[0]));
    ScriptedNntpServer srv(c.greeting);
    srv.on("group", Reply{"211 3 1 3 tw.test"});
    ASSERT_TRUE(srv.start());
    // Both flags are globals that outlive a row, so each row starts them afresh.
    Connected = 7;
    ConnectStarted = 0;
    nntp::NewsSessionArgs args;
    args.greeting = c.rule.test;
    args.flag = c.rule.flag;
    args.group = c.rule.selectsGroup ? "tw.test" : nullptr;
    int greeted = 0;
    args.afterGreeting = [&greeted] { ++greeted; };
    RecordedStatus status;
    EXPECT_EQ(OpenOn(srv, args, status), c.result);
    EXPECT_EQ(Connected.load(), c.connected);
    EXPECT_EQ(ConnectStarted.load(), c.connectStarted);
    EXPECT_EQ(srv.commands(), c.commands);
    // The callback runs exactly once for a session that opens, and not at all when the greeting is
    // missing or refused.
    EXPECT_EQ(greeted, c.result == NewsSession::Open ? 1 : 0);
  }
  // Puts the flags back, so that later tests don't start with the 7.
  Connected = 0;
  ConnectStarted = 0;
}

TEST(NewsSession, LoginAndGroupComeAfterTheGreetingAndStopTheSessionWhenRefused) {
  // Each row after the first changes one reply of the accepted case, and its command list shows
  // where the session stops: a refused login means no group command is sent.
  const struct {
    const char* what;
    const char* passReply;
    const char* groupReply;
    NewsSession result;
    Lines commands;
    Lines texts;
  } cases[] = {
      {"accepted", "281 ok", "211 3 1 3 tw.test", NewsSession::Open,
       {"capabilities", "authinfo user reader", "authinfo pass secret", "group tw.test"},
       {"Logging In...", "The login was sent unencrypted."}},
      {"login refused", "502 no", "211 3 1 3 tw.test", NewsSession::LoginFailed,
       {"capabilities", "authinfo user reader", "authinfo pass secret"},
       {"Logging In...", "Invalid Login Name or Password"}},
      {"no such group", "281 ok", "411 no such group", NewsSession::NoSuchGroup,
       {"capabilities", "authinfo user reader", "authinfo pass secret", "group tw.test"},
       {"Logging In...", "The login was sent unencrypted."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Needed in each row, because both the first and the third expect the note about the
    // unencrypted login.
    nntp::ResetUnencryptedLoginNote();
    ScriptedNntpServer srv;
    srv.on("authinfo user", Reply{"381 more"});
    srv.on("authinfo pass", Reply{c.passReply});
    srv.on("group", Reply{c.groupReply});
    ASSERT_TRUE(srv.start());
    nntp::NewsSessionArgs args;
    args.login = {1, "reader", "secret"};
    args.group = "tw.test";
    RecordedStatus status;
    EXPECT_EQ(OpenOn(srv, args, status), c.result);
    EXPECT_EQ(srv.commands(), c.commands);
    // The note about the unencrypted login follows an accepted login only; a refused one shows the
    // refusal in its place.
    EXPECT_EQ(status.texts, c.texts);
  }
}

TEST(NewsSession, AServerThatCannotBeReachedSaysSoAndSendsNothing) {
  const std::string server = "127.0.0.1:" + std::to_string(nntptest::ClosedPort());
  nntp::NewsSessionArgs args;
  args.server = server.c_str();
  nntp::ServerConnection conn;
  RecordedStatus status;
  // NoConnection is kept apart from NoGreeting, which stands for a server that was reached but
  // said nothing.
  EXPECT_EQ(nntp::OpenNewsSession(conn, args, status), NewsSession::NoConnection);
  EXPECT_EQ(status.texts, Lines{"Connect error"});
}

}  // namespace
