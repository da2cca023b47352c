// Download Offline Headers Now from the main window: one pass at a time, on
// the settings as they were when it started.
#include "app/main_window_fixture.h"

#include "data/settings.h"
#include "offline/offline_worker.h"
#include "platform/os/services.h"
#include "resources/command_ids.h"
#include "support/program_files.h"
#include "support/scripted_nntp.h"

#include <cstdio>

namespace {

using Reply = ScriptedNntpServer::Reply;
using twtest::ReadTextFile;
using twtest::WriteTextFile;

// Runs one download pass against a scripted server that withholds the article reply, so the pass
// is still busy when the command is given again. The second command must only change the status
// line, and the running pass must finish on the server name it started with. OfflineActive
// dropping to 0 marks the end of a pass.
constexpr int kWorkerWaitMs = 30'000;

class OfflineCommandTest : public twtest::MainWindowTest {
 protected:
  void TearDown() override {
    // An assertion that fails early can leave a pass running, so it is waited for before settings
    // is reset and the window goes.
    pmtest::RunUntil([] { return OfflineActive == 0; }, kWorkerWaitMs);
    settings = Settings{};
    twtest::MainWindowTest::TearDown();
  }
};

TEST_F(OfflineCommandTest, ASecondPassIsRefusedWhileOneRuns) {
  ScriptedNntpServer srv;
  srv.on("group ", Reply{"211 1 1 1 tw.a"});
  Reply article = Reply::Multi("220 1 <1@example.invalid>", {"Subject: s", "", "body"});
  article.hold = true;
  srv.on("article ", article);
  ASSERT_TRUE(srv.start());
  settings = Settings{};
  std::snprintf(settings.newsServer, sizeof settings.newsServer, "%s", srv.server().c_str());
  DosDelete("tidewell.off");
  WriteTextFile("tidewell.oft", "tw.a 1\n");

  Command(CMD_DOWNLOAD_OFFLINE);
  // By the second command the pass has already connected, so the new server name below comes too
  // late for it.
  ASSERT_TRUE(pmtest::RunUntil([&] { return srv.commands().size() >= 2; }, kWorkerWaitMs));
  // What changes in the settings now is not the running pass's business.
  std::snprintf(settings.newsServer, sizeof settings.newsServer, "127.0.0.1:1");
  Command(CMD_DOWNLOAD_OFFLINE);
  EXPECT_EQ(Text(StatusLine), "Still Downloading..");
  srv.release();
  ASSERT_TRUE(pmtest::RunUntil([] { return OfflineActive == 0; }, kWorkerWaitMs));
  // Messages still queued when the flag drops are handled before the status line is read.
  pmtest::RunFor(20);

  EXPECT_EQ(Text(StatusLine), "Done.");
  EXPECT_EQ(srv.connections(), 1);
  EXPECT_EQ(ReadTextFile("tidewell.off"),
            "Tidewell-newsgroup: tw.a\r\n220 1 <1@example.invalid>\r\nSubject: s\r\n\r\nbody\r\n.\r\n");
}

}  // namespace
