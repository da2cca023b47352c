// The decode worker where the server does what a real one will not on
// demand: a connection that drops in the middle of an article, and no
// "xhdr lines" data for an article.
#include "app/main_window_fixture.h"

#include "app/command_handlers.h"
#include "data/settings.h"
#include "support/run_program.h"
#include "support/scripted_nntp.h"
#include "uudecode/decode_queue.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kWorkerWaitMs = 60'000;

class ScriptedDecodeTest : public twtest::MainWindowTest {
 protected:
  void SetUp() override {
    twtest::MainWindowTest::SetUp();
    settings = Settings{};
    ClearDecodeQueue();
    std::filesystem::remove_all("decoded");
  }
  void TearDown() override {
    pmtest::RunUntil([] { return DecodeBusy == 0; }, kWorkerWaitMs);
    pmtest::StopWatching();
    ClearDecodeQueue();
    settings = Settings{};
    twtest::MainWindowTest::TearDown();
  }
};

TEST_F(ScriptedDecodeTest, ADroppedConnectionCostsOneArticleAndTheNextGetsANewOne) {
  ScriptedNntpServer srv;
  const std::string body = "222 body\r\nbegin 644 cat.txt\r\n#0V%T\r\n`\r\nend\r\n.\r\n";
  std::atomic<int> bodies{0};
  srv.on("group", {"211 2 1 2 tw.scripted"});
  srv.on("stat", {"223 1 <a@b> status"});
  srv.on("xhdr lines", ScriptedNntpServer::Reply::Multi("221 lines follow", {}));
  srv.on("xhdr :lines", ScriptedNntpServer::Reply::Multi("221 lines follow", {"1 4"}));
  srv.on("body", [&](const std::string&) {
    ScriptedNntpServer::Reply r;
    r.raw = true;
    r.lines = {body};
    if (bodies++ == 0) r.dropAfter = body.find("#0V");  // after the begin line
    return r;
  });
  ASSERT_TRUE(srv.start());
  std::snprintf(settings.newsServer, sizeof settings.newsServer, "%s:%d", srv.host().c_str(), srv.port());
  pmtest::WatchWindow(DecodeStatusLine);
  EnqueueDecodeEntry("1 first", "1", "tw.scripted");
  EnqueueDecodeEntry("2 second", "2", "tw.scripted");
  StartUUDecodeWorker(client_);
  ASSERT_TRUE(pmtest::RunUntil([] { return DecodeBusy == 0; }, kWorkerWaitMs));
  std::vector<std::string> texts;
  for (const auto& e : pmtest::WatchedEvents(DecodeStatusLine)) texts.push_back(e.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"Loading article...", "Connection lost during article 1.",
                                             "Loading article...", "UUDecoding Article...", "Done."}));
  EXPECT_EQ(twtest::ReadBinaryFile("decoded/cat.txt"), "Cat");
  EXPECT_EQ(DecodeQueueCount(), 0);
  // Without a Lines value the worker asks for the overview's.
  int asked = 0;
  for (const std::string& c : srv.commands()) asked += c == "xhdr :lines 2";
  EXPECT_EQ(asked, 1);
}

}  // namespace
