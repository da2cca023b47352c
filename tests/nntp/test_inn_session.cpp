// The connection steps against a real INN server on 127.0.0.1: greeting,
// group selection, a multi-line reply copied to a file, and logging in on
// the server that demands it, with the right and a wrong password.
#include "nntp/server_connection.h"
#include "platform/os/services.h"
#include "platform/os/textfile.h"

#include "support/inn_server.h"
#include "connection_test_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace nntp;
using namespace nntptest;

namespace {

class InnSession : public ::testing::Test {
 protected:
  void SetUp() override {
    inn_ = InnServer::Shared();
    if (!inn_->available()) GTEST_SKIP() << inn_->skipReason();
    ostest::SetSilentBeeps(true);
    ostest::ClearBeeps();
  }

  // Connects to `server` and reads the greeting.
  bool Connect(ServerConnection& conn, const std::string& server) {
    if (OpenServerConnection(conn, server.c_str(), status_) != 0) return false;
    return conn.readLine();
  }

  InnServer* inn_ = nullptr;
  RecordedStatus status_;
};

}  // namespace

TEST_F(InnSession, GreetsSelectsAGroupAndCopiesItsSubjects) {
  ServerConnection conn;
  ASSERT_TRUE(Connect(conn, inn_->server()));
  EXPECT_TRUE(IsReadyGreeting(conn.line)) << conn.line;

  ASSERT_TRUE(SelectGroup(conn, InnServer::kThreadsGroup));
  ASSERT_TRUE(IsGroupSelected(conn.line)) << conn.line;
  GroupReply group;
  ASSERT_EQ(ParseGroupReply(conn.line, group), 4) << conn.line;
  EXPECT_EQ(group.code, kReplyGroupSelected);
  EXPECT_EQ(group.count, inn_->threadsArticles());
  EXPECT_EQ(group.high - group.low + 1, inn_->threadsArticles());

  TempDir dir;
  std::string name = dir.file("header.txt");
  ASSERT_TRUE(conn.send("xhdr subject %ld-\r\n", group.low));
  ASSERT_TRUE(conn.readLine());
  ASSERT_TRUE(IsDataFollowing(conn.line)) << conn.line;
  {
    TextFile file(name.c_str(), TextFile::Write);
    EXPECT_TRUE(CopyReplyToFile(file, conn));
  }
  // Read back, every line ends in its own CR LF: the status line, one line
  // per article, the ".".
  std::vector<std::string> lines;
  TextFile in(name.c_str(), TextFile::Read);
  char line[kReplyLineBytes];
  while (lines.size() < 1000 && in.gets(line, sizeof line)) lines.emplace_back(line);
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(inn_->threadsArticles()) + 2);
  EXPECT_EQ(lines.front().substr(0, 3), "221");
  EXPECT_EQ(lines.back(), ".\r\n");
  EXPECT_EQ(lines[1], std::to_string(group.low) + " Hello\r\n");

  // The connection is in step: the next command gets its own reply.
  ASSERT_TRUE(SelectGroup(conn, "tw.no.such.group"));
  EXPECT_FALSE(IsGroupSelected(conn.line)) << conn.line;
  EXPECT_TRUE(status_.texts.empty());
}

TEST_F(InnSession, LoginWithTheRightPasswordOpensTheGroupAndAWrongOneIsRefused) {
  {
    ServerConnection conn;
    ASSERT_TRUE(Connect(conn, inn_->authServer()));
    // Without a login the server asks for one.
    ASSERT_TRUE(SelectGroup(conn, InnServer::kAuthGroup));
    GroupReply group;
    ParseGroupReply(conn.line, group);
    EXPECT_EQ(group.code, kReplyAuthRequired) << conn.line;
  }
  {
    ServerConnection conn;
    ASSERT_TRUE(Connect(conn, inn_->authServer()));
    EXPECT_TRUE(SendAuthInfo(conn, {1, InnServer::kAuthUser, InnServer::kAuthPassword}, status_));
    ASSERT_TRUE(SelectGroup(conn, InnServer::kAuthGroup));
    GroupReply group;
    ParseGroupReply(conn.line, group);
    EXPECT_EQ(group.code, kReplyGroupSelected) << conn.line;
    EXPECT_EQ(group.count, 2);
    EXPECT_EQ(status_.texts, std::vector<std::string>{"Logging In..."});
    EXPECT_TRUE(ostest::Beeps().empty());
  }
  status_.texts.clear();
  {
    ServerConnection conn;
    ASSERT_TRUE(Connect(conn, inn_->authServer()));
    EXPECT_FALSE(SendAuthInfo(conn, {1, InnServer::kAuthUser, "not-the-password"}, status_));
    EXPECT_EQ(status_.texts, (std::vector<std::string>{"Logging In...", "Invalid Login Name or Password"}));
    auto beeps = ostest::Beeps();
    ASSERT_EQ(beeps.size(), 1u);
    EXPECT_EQ(beeps[0].frequencyHz, kRefusedLoginBeepHz);
    EXPECT_EQ(beeps[0].ms, kRefusedLoginBeepMs);
  }
}
