// The decode worker where the server does what a real one will not on
// demand: a connection that drops in the middle of an article, and no
// "xhdr lines" data for an article.
#include "app/main_window_fixture.h"

#include "app/command_handlers.h"
#include "data/settings.h"
#include "support/run_program.h"
#include "support/program_files.h"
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
    DecodePaused = 0;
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

// Paused while it searches an article for its begin line, the worker waits
// there; Abort All then ends it with nothing decoded and the queue empty.
TEST_F(ScriptedDecodeTest, PauseDuringTheBeginSearchThenAbortAll) {
  ScriptedNntpServer srv;
  srv.on("group", {"211 2 1 2 tw.scripted"});
  srv.on("stat", {"223 1 <a@b> status"});
  srv.on("xhdr", ScriptedNntpServer::Reply::Multi("221 lines follow", {"1 6"}));
  ScriptedNntpServer::Reply body = ScriptedNntpServer::Reply::Multi(
      "222 body", {"Here it comes:", "", "begin 644 cat.txt", "#0V%T", "`", "end"});
  body.hold = true;
  srv.on("body", body);
  ASSERT_TRUE(srv.start());
  std::snprintf(settings.newsServer, sizeof settings.newsServer, "%s:%d", srv.host().c_str(), srv.port());
  pmtest::WatchWindow(DecodeStatusLine);
  EnqueueDecodeEntry("1 first", "1", "tw.scripted");
  EnqueueDecodeEntry("2 second", "2", "tw.scripted");
  StartUUDecodeWorker(client_);
  ASSERT_TRUE(pmtest::RunUntil([&] {
    const auto c = srv.commands();
    return !c.empty() && c.back() == "body";
  }, kWorkerWaitMs));
  PauseDecoding(client_);
  srv.release();
  pmtest::RunFor(300);
  EXPECT_EQ(DecodeBusy, 1);
  EXPECT_EQ(DecodeQueueCount(), 2);
  AbortDecoding(client_);
  ASSERT_TRUE(pmtest::RunUntil([] { return DecodeBusy == 0; }, kWorkerWaitMs));
  std::vector<std::string> texts;
  for (const auto& e : pmtest::WatchedEvents(DecodeStatusLine)) texts.push_back(e.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"Paused.", "Aborting UUDecode.", ""}));
  EXPECT_EQ(DecodeQueueCount(), 0);
  EXPECT_TRUE(twtest::ListItems(DecodeQueueListBox).empty());
  EXPECT_EQ(DecodeAbort, 0);
  EXPECT_EQ(twtest::ReadTextFile("file.uue"), "");
  EXPECT_FALSE(std::filesystem::exists("decoded/cat.txt"));
}

}  // namespace
