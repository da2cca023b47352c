// The decode worker where the server does what a real one will not on
// demand: a connection that drops in the middle of an article, and no
// "xhdr lines" data for an article.
#include "decode_worker_fixture.h"

#include "app/command_handlers.h"
#include "uudecode/uudecode_worker.h"
#include "data/settings.h"
#include "platform/os/services.h"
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

constexpr int kWorkerWaitMs = twtest::kDecodeWorkerWaitMs;

class ScriptedDecodeTest : public twtest::DecodeWorkerFixture {};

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

// Abort All asked for when the run has no check point left to act on it: an
// article that is gone, or a login that is refused. The run carries it out
// as it ends, and the next run is not cut short by it.
TEST_F(ScriptedDecodeTest, AnAbortAllTheRunEndsBeforeActingOnIsNotLeftForTheNextRun) {
  ostest::SetSilentBeeps(true);
  const struct {
    const char* what;
    bool login;
    const char* number;
    std::vector<std::string> texts;  // DecodeStatusLine's, first run
  } cases[] = {
      {"the last article is gone", false, "9", {"Aborting UUDecode.", "No article 9 in tw.scripted.", ""}},
      {"the login is refused", true, "1", {"Aborting UUDecode.", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all("decoded");
    ScriptedNntpServer srv;
    std::atomic<int> logins{0};  // counted on the server's threads
    srv.on("authinfo user", {"381 password please"});
    srv.on("authinfo pass", [&](const std::string&) {
      // The first answer waits until Abort All has been asked for.
      ScriptedNntpServer::Reply r{logins++ == 0 ? "502 access denied" : "281 welcome"};
      r.hold = true;
      return r;
    });
    srv.on("group", {"211 2 1 9 tw.scripted"});
    srv.on("stat 9", {"423 no such article"});
    srv.on("stat", {"223 1 <a@b> status"});
    srv.on("xhdr", ScriptedNntpServer::Reply::Multi("221 lines follow", {"1 4"}));
    srv.on("body", ScriptedNntpServer::Reply::Multi("222 body", {"begin 644 cat.txt", "#0V%T", "`", "end"}));
    ASSERT_TRUE(srv.start());
    settings = Settings{};
    std::snprintf(settings.newsServer, sizeof settings.newsServer, "%s", srv.server().c_str());
    if (c.login) {
      settings.useAuthentication = 1;
      std::snprintf(settings.loginName, sizeof settings.loginName, "ann");
      std::snprintf(settings.loginPassword, sizeof settings.loginPassword, "pw");
    }
    pmtest::WatchWindow(DecodeStatusLine);
    EnqueueDecodeEntry((std::string(c.number) + " first").c_str(), c.number, "tw.scripted");
    StartUUDecodeWorker(client_);
    AbortDecoding(client_);
    srv.release();
    ASSERT_TRUE(pmtest::RunUntil([] { return DecodeBusy == 0; }, kWorkerWaitMs));
    std::vector<std::string> texts;
    for (const auto& e : pmtest::WatchedEvents(DecodeStatusLine)) texts.push_back(e.text);
    EXPECT_EQ(texts, c.texts);
    EXPECT_EQ(DecodeQueueCount(), 0);
    EXPECT_TRUE(twtest::ListItems(DecodeQueueListBox).empty());
    pmtest::StopWatching();

    pmtest::WatchWindow(DecodeStatusLine);
    EnqueueDecodeEntry("1 cat", "1", "tw.scripted");
    StartUUDecodeWorker(client_);
    ASSERT_TRUE(pmtest::RunUntil([] { return DecodeBusy == 0; }, kWorkerWaitMs));
    texts.clear();
    for (const auto& e : pmtest::WatchedEvents(DecodeStatusLine)) texts.push_back(e.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Loading article...", "UUDecoding Article...", "Done."}));
    EXPECT_EQ(twtest::ReadBinaryFile("decoded/cat.txt"), "Cat");
    pmtest::StopWatching();
  }
  ostest::SetSilentBeeps(false);
}

}  // namespace
