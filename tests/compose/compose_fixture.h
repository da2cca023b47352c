// A start directory of the test's own, a stand-in main window with its status
// line, the settings of a user, and a way to run a worker to its end.
#pragma once
#include "data/settings.h"
#include "nntp/queued_posts.h"
#include "platform/os/services.h"
#include "platform/pm/pm.h"
#include "platform/pm/testhook.h"
#include "shell/flags.h"
#include "shell/windows.h"
#include "support/app_sandbox.h"
#include "support/program_files.h"
#include "support/stand_in_main_window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

namespace composetest {

constexpr int kWorkerWaitMs = 30'000;

class ComposeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sandbox_ = std::make_unique<AppSandbox>();
    main_ = twtest::CreateStandInMainWindow("ComposeTestMain", WinDefWindowProc, 0);
    ASSERT_NE(main_, NULLHANDLE);
    MainWindow = main_;
    StatusLine = WinCreateWindow(main_, WC_STATIC, "", WS_VISIBLE | SS_TEXT, 0, 0, 300, 20, main_,
                                 HWND_TOP, 10, nullptr, nullptr);
    settings = Settings{};
    Set(settings.emailAddress, "ann@example.org");
    Set(settings.realName, "Ann Example");
    Set(settings.organization, "Example Org");
    Connected = 0;
    nntp::PostQueueDrainer = 0;
    pmtest::ClearExpectations();
    pmtest::ClearShown();
    ostest::SetSilentBeeps(true);
    ostest::ClearBeeps();
  }

  void TearDown() override {
    EXPECT_EQ(pmtest::ClearExpectations(), 0) << "an expected dialog or box never came";
    WinDestroyWindow(main_);
    MainWindow = StatusLine = NULLHANDLE;
    sandbox_.reset();
  }

  template <std::size_t N>
  static void Set(char (&field)[N], const std::string& value) {
    std::snprintf(field, N, "%s", value.c_str());
  }

  // Runs `worker(main, start)` on a thread of its own, as a start would, and
  // keeps the window system going until it ends.
  template <class Start>
  void RunWorker(void (*worker)(HWND, Start&), Start start) {
    std::atomic<bool> done{false};
    std::thread t([&] {
      worker(main_, start);
      done = true;
    });
    const bool ended = pmtest::RunUntil([&] { return done.load(); }, kWorkerWaitMs);
    t.join();
    ASSERT_TRUE(ended);
  }

  // Like RunWorker, for a worker whose server holds a reply back:
  // waits until the status line reads `waiting`, then calls `release` and
  // keeps the window system going until the worker ends. False when the
  // text never came.
  template <class Start, class Release>
  bool RunWorkerSeenWaiting(void (*worker)(HWND, Start&), Start start, const std::string& waiting,
                            Release release) {
    std::atomic<bool> done{false};
    std::thread t([&] {
      worker(main_, start);
      done = true;
    });
    const bool seen = pmtest::RunUntil([&] { return Status() == waiting; }, kWorkerWaitMs);
    release();
    const bool ended = pmtest::RunUntil([&] { return done.load(); }, kWorkerWaitMs);
    t.join();
    EXPECT_TRUE(ended);
    return seen;
  }

  static std::string Status() {
    char text[256] = {};
    WinQueryWindowText(StatusLine, sizeof text, text);
    return text;
  }

  std::unique_ptr<AppSandbox> sandbox_;
  HWND main_ = NULLHANDLE;
};

}  // namespace composetest
