// A worker's frame on a thread of its own, as the workers run: whichever way
// the worker leaves, its file is closed, its connection is closed (the server
// sees the end), and its busy flag holds the value it must end with.
#include "nntp/worker_scope.h"
#include "platform/pm/testhook.h"

#include "connection_test_helpers.h"
#include "support/scripted_nntp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>

using namespace nntp;
using namespace nntptest;

namespace {

enum class WayOut { Normal, Early, Exception };

// The body of a worker that opens a connection and a file, then leaves.
void WorkerBody(WayOut way, const std::string& server, const std::string& fileName,
                std::atomic<int>& busy, int valueAtEnd, HWND statusLine) {
  WorkerScope scope(statusLine, busy, valueAtEnd);
  if (OpenServerConnection(scope.connection(), server.c_str(), scope.status()) < 0) return;
  TextFile& file = scope.openFile(fileName.c_str(), TextFile::Write);
  if (!file.isOpen()) return;
  file.puts("written\n");
  scope.status().show("worker ran");
  if (way == WayOut::Early) return;
  if (way == WayOut::Exception) throw std::runtime_error("worker failed");
  scope.connection().send("quit\r\n");
}

}  // namespace

TEST(WorkerScope, EveryWayOutClosesFileAndConnectionAndSetsTheFlag) {
  pmtest::EnsureApplication();
  HAB hab = WinInitialize(0);
  WinRegisterClass(hab, "WorkerScopeStatus", WinDefWindowProc, 0, 0);
  HWND statusLine = WinCreateWindow(HWND_DESKTOP, "WorkerScopeStatus", "", 0, 0, 0, 100, 20,
                                    NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
  ASSERT_NE(statusLine, NULLHANDLE);
  const struct {
    WayOut way;
    int valueAtEnd;  // 0 for a busy flag, 1 for an idle flag such as SubscribeIdle
  } cases[] = {
      {WayOut::Normal, 0}, {WayOut::Early, 0}, {WayOut::Exception, 0}, {WayOut::Early, 1},
  };
  for (const auto& c : cases) {
    ScriptedNntpServer server;
    ASSERT_TRUE(server.start());
    TempDir dir;
    std::string name = dir.file("worker.txt");
    std::atomic<int> flag{c.valueAtEnd ? 0 : 1};
    std::atomic<bool> finished{false};
    WinSetWindowText(statusLine, "");
    std::thread worker([&] {
      try {
        WorkerBody(c.way, server.server(), name, flag, c.valueAtEnd, statusLine);
      } catch (const std::exception&) {
      }
      finished = true;
    });
    // The worker's status text is set through the main thread's loop.
    EXPECT_TRUE(pmtest::RunUntil([&] { return finished.load(); }, 20'000));
    worker.join();
    EXPECT_TRUE(server.waitForClosed(kServerWaitMs));
    EXPECT_EQ(flag.load(), c.valueAtEnd);
    EXPECT_EQ(FileBytes(name), "written\r\n");
    char text[32] = "";
    WinQueryWindowText(statusLine, sizeof text, text);
    EXPECT_STREQ(text, "worker ran");
  }
  WinDestroyWindow(statusLine);
}

TEST(WorkerScope, FilesBeyondTheSlotsComeBackClosed) {
  pmtest::EnsureApplication();
  TempDir dir;
  std::atomic<int> flag{1};
  {
    WorkerScope scope(NULLHANDLE, flag, 0);
    for (int i = 0; i < kWorkerFileSlots; ++i) {
      std::string name = dir.file(("f" + std::to_string(i)).c_str());
      TextFile& f = scope.openFile(name.c_str(), TextFile::Write);
      EXPECT_TRUE(f.isOpen()) << i;
      f.puts("slot\n");
    }
    std::string extra = dir.file("extra");
    EXPECT_FALSE(scope.openFile(extra.c_str(), TextFile::Write).isOpen());
    EXPECT_FALSE(std::filesystem::exists(extra));
    EXPECT_EQ(flag.load(), 1);
  }
  EXPECT_EQ(flag.load(), 0);
  EXPECT_EQ(FileBytes(dir.file("f0")), "slot\r\n");
  EXPECT_EQ(FileBytes(dir.file("f3")), "slot\r\n");
}
