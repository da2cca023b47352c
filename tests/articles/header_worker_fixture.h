// The windows the header loader writes to, in a start directory of the
// test's own: a main window that records the UM_PROGRESS posts, the status
// line, the article list with its placeholder and title, and the kill list.
#pragma once
#include "shell/flags.h"
#include "app/layout.h"
#include "app/main_window.h"
#include "app/notifications.h"
#include "shell/messages.h"
#include "articles/header_worker.h"
#include "data/article_table.h"
#include "data/settings.h"
#include "data/subscribed_table.h"
#include "platform/os/services.h"
#include "platform/os/textfile.h"
#include "platform/pm/pm.h"
#include "platform/pm/testhook.h"
#include "support/app_sandbox.h"
#include "support/program_files.h"
#include "support/stand_in_main_window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace headertest {

using twtest::ReadTextFile;
using twtest::WriteTextFile;

// This is the limit of a wait, not its usual length: Load stops waiting once HeaderBusy is 0 and
// returns false if the 60 seconds run out first.
constexpr int kWorkerWaitMs = 60'000;
constexpr int kItemBytes = 4096;

// One log is shared by the window procedure, a plain function with no test object to write to, and
// the tests that read it. It outlives a test, so SetUp empties it.
inline std::vector<LONG>& ProgressLog() {
  static std::vector<LONG> log;
  return log;
}

// Records the progress posts; the panes the load covers and gives back are
// handled as the main window handles them.
inline MRESULT RecordingMainProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case UM_PROGRESS: ProgressLog().push_back(LONGFROMMP(mp1)); return 0;
    case UM_COVERPANE: return OnCoverPane(mp1);
    case UM_UNCOVERPANE: return OnUncoverPane(hwnd, mp1, mp2);
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Reads the list through its messages, one item at a time. The count is taken once, so nothing may
// add or delete items meanwhile; an empty list gives an empty vector.
inline std::vector<std::string> ListItems(HWND list) {
  std::vector<std::string> items;
  const LONG n = LONGFROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0));
  for (LONG i = 0; i < n; ++i) {
    // Cleared for each item, so no text of the item before can remain in it.
    char text[kItemBytes] = {};
    WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(static_cast<SHORT>(i), sizeof text), MPFROMP(text));
    items.emplace_back(text);
  }
  return items;
}

// LIT_END appends, so the list keeps the order of the vector.
inline void InsertItems(HWND list, const std::vector<std::string>& items) {
  for (const std::string& item : items)
    WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(item.c_str()));
}

class HeaderWorkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sandbox_ = std::make_unique<AppSandbox>();
    main_ = twtest::CreateStandInMainWindow("HeaderTestMain", RecordingMainProc, WS_VISIBLE);
    // The windows below need this one as their parent; a fatal failure here ends SetUp and keeps
    // the test body from running.
    ASSERT_NE(main_, NULLHANDLE);
    MainWindow = main_;
    StatusLine = Child(WC_STATIC, 10);
    ArticleListBox = Child(WC_LISTBOX, 11);
    KillListBox = Child(WC_LISTBOX, 12);
    PlaceholderListBox = Child(WC_LISTBOX, 13);
    ArticlePanelTitle = Child(WC_STATIC, 14);
    // The flags, settings and tables from here on are globals that outlive a test. Each gets a
    // known value, so that no test depends on the one before.
    Connected = 1;
    HeaderBusy = 0;
    HeaderOverviewAllowed = 1;
    ViewBusy = 0;
    ZoomMode = 0;
    ZoomPane = kZoomPaneSubscribed;
    ShowKillList = 0;
    settings = Settings{};
    ReplaceArticleTable(nullptr, 0);
    currentGroupIndex = -1;
    {
      // The guard lives only in this block, so the table is free again before the test body uses
      // it.
      SubscribedTableGuard guard;
      subscribedCount = 0;
    }
    ProgressLog().clear();
  }

  void TearDown() override {
    // This destroys the child windows too, so their handles below only need clearing.
    WinDestroyWindow(main_);
    MainWindow = StatusLine = ArticleListBox = KillListBox = PlaceholderListBox = ArticlePanelTitle =
        NULLHANDLE;
    settings = Settings{};
  }

  HWND Child(PCSZ cls, ULONG id) {
    HWND h = WinCreateWindow(main_, cls, "", WS_VISIBLE, 0, 0, 300, 200, main_, HWND_TOP, id, nullptr,
                             nullptr);
    // An ASSERT cannot stand in a function that returns a value, so a failure is recorded here and
    // the null handle is passed on.
    EXPECT_NE(h, NULLHANDLE);
    return h;
  }

  void UseServer(const std::string& server, int sortMethod) {
    std::snprintf(settings.newsServer, sizeof settings.newsServer, "%s", server.c_str());
    settings.sortMethod = sortMethod;
  }

  int Subscribe(const char* group, LONG startArticle, const std::vector<LONG>& marks = {}) {
    const int index = AppendSubscribedGroup(group, startArticle);
    for (LONG m : marks) AddReadMark(index, m);
    return index;
  }

  void SetKillPatterns(const std::vector<std::string>& patterns) {
    WinSendMsg(KillListBox, LM_DELETEALL, 0, 0);
    InsertItems(KillListBox, patterns);
  }

  // Opens `group` as the main window does and waits until the load ends.
  bool Load(const char* group) {
    SetCurrentGroup(group);
    WinSendMsg(ArticleListBox, LM_DELETEALL, 0, 0);
    // False here means that the load never began; false from the last line means that it outlasted
    // the wait.
    if (!StartHeaderWorker(main_)) return false;
    const bool ended = pmtest::RunUntil([] { return HeaderBusy == 0; }, kWorkerWaitMs);
    pmtest::RunFor(50);  // the posts still queued
    return ended;
  }

  std::vector<std::string> Items() { return ListItems(ArticleListBox); }

  // A text longer than 255 characters comes back cut off.
  std::string Text(HWND hwnd) {
    char buf[256] = {};
    WinQueryWindowText(hwnd, sizeof buf, buf);
    return buf;
  }

  std::unique_ptr<AppSandbox> sandbox_;
  HWND main_ = NULLHANDLE;
};

}  // namespace headertest
