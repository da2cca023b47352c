// A send made while the connect-and-update run posts the queue: the run
// posts it too, once, over its own connection, and no posting worker starts.
#include "compose/outgoing_files.h"
#include "compose/post_worker.h"
#include "nntp/connect_worker_fixture.h"
#include "nntp/queued_posts.h"

using namespace connecttest;

namespace {

OutgoingMessage Sent(const std::string& subject) {
  OutgoingMessage m;
  m.emailAddress = "ann@example.org";
  m.realName = "Ann";
  m.newsgroups = "tw.test.empty";
  m.subject = subject;
  m.body = "hello\r\n";
  return m;
}

TEST_F(ConnectWorkerTest, ASendDuringTheRunIsPostedByItOnce) {
  ScriptedNntpServer server;
  AnswerAsAReader(server, {});
  // The user sends while the run posts the queued message.
  server.onEach("post", {Reply::Post("240 ok"), Reply::Post("240 ok")}, [](int n) {
    if (n != 0) return;
    ASSERT_TRUE(AppendPostEntry(Sent("sent meanwhile"), "post.txt"));
    Connected = 1;
    PostQueuedEntry(MainWindow);
  });
  ASSERT_TRUE(server.start());
  UseServer(server.server());
  WriteTextFile("post.txt", PostEntryText(Sent("queued offline")));

  RunConnectWorker();

  EXPECT_EQ(Status(), "Done.");
  server.stop();
  const std::vector<std::string> articles = server.articles();
  ASSERT_EQ(articles.size(), 2u);
  EXPECT_NE(articles[0].find("Subject: queued offline\r\n"), std::string::npos);
  EXPECT_NE(articles[1].find("Subject: sent meanwhile\r\n"), std::string::npos);
  EXPECT_FALSE(OsFileExists("post.txt"));
  EXPECT_EQ(nntp::PostQueueDrainer.load(), 0);
}

}  // namespace
