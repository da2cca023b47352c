// MainWindow built for a test: a frame with the program's resources, the
// children, the pop-up menus and the decode pictures, but no login and no
// first connection. The whole test program runs in one sandbox (start
// directory and profile of its own).
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "shell/flags.h"
#include "app/layout.h"
#include "app/main_window.h"
#include "data/article_table.h"
#include "data/settings.h"
#include "data/subscribed_table.h"
#include "support/app_sandbox.h"
#include "platform/pm/pm.h"
#include "platform/pm/testhook.h"
#include "resources/resources.h"

namespace twtest {

inline AppSandbox& Sandbox() {
  static AppSandbox sandbox;
  return sandbox;
}

inline void CreateChildrenOnly(HWND hwndMain) {
  LoadPopupMenus(hwndMain);
  CreateMainWindowChildren(hwndMain);
  LoadDecodePictureFrames(hwndMain);
}

// Every flag at its start value.
inline void ResetFlags() {
  Connected = 0;
  OnlineMode = 1;
  ConnectStarted = 0;
  GroupsBusy = 0;
  HeaderBusy = 0;
  ViewBusy = 0;
  SubscribeIdle = 1;
  GroupListPending = 1;
  AllGroupsLoaded = 0;
  ShowSubscribed = 1;
  DecodeBusy = 0;
  DecodePaused = 0;
  DecodeAbort = 0;
  SaveOnExit = 0;
  ShowKillList = 0;
  ShowArticleView = 1;
  ZoomMode = 0;
  ZoomPane = kZoomPaneSubscribed;
}

// Settings at their defaults but for the sort order, no subscribed group and
// no article loaded: the state before the first group is opened.
inline void ResetReadingState(int sortMethod) {
  settings = Settings{};
  settings.sortMethod = sortMethod;
  {
    SubscribedTableGuard guard;
    subscribedCount = 0;
  }
  ReplaceArticleTable(nullptr, 0);
}

constexpr const char* kTestClass = "TideWellUnderTest";

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Sandbox();
    pmtest::EnsureApplication();
    static bool registered = false;
    if (!registered) {
      hab_ = WinInitialize(0);
      WinCreateMsgQueue(hab_, 0);
      RegisterProgramResources();
      WinRegisterClass(hab_, kTestClass, MainWindowProc, CS_SIZEREDRAW, 0);
      registered = true;
    }
    pmtest::ClearExpectations();
    pmtest::ClearShown();
    ResetFlags();
    MainWindowCreateOverride = CreateChildrenOnly;
    ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON |
                  FCF_MAXBUTTON | FCF_SHELLPOSITION | FCF_TASKLIST | FCF_NOBYTEALIGN | FCF_ICON |
                  FCF_ACCELTABLE;
    frame_ = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, kTestClass, "TideWell", 0, NULLHANDLE,
                                100, &client_);
    ASSERT_NE(client_, NULLHANDLE);
    ASSERT_EQ(MainWindow, client_);
    WinSetWindowPos(frame_, HWND_TOP, 50, 50, 700, 500, SWP_SIZE | SWP_MOVE | SWP_SHOW);
    pmtest::RunFor(20);
  }

  void TearDown() override {
    pmtest::ClearExpectations();
    WinDestroyWindow(frame_);
  }

  // Sizes the frame so that the client is w x h, and lets WM_SIZE arrive.
  void SizeClient(LONG w, LONG h) {
    RECTL f{}, c{};
    WinQueryWindowRect(frame_, &f);
    WinQueryWindowRect(client_, &c);
    const LONG extraW = (f.xRight - f.xLeft) - (c.xRight - c.xLeft);
    const LONG extraH = (f.yTop - f.yBottom) - (c.yTop - c.yBottom);
    WinSetWindowPos(frame_, HWND_TOP, 0, 0, w + extraW, h + extraH, SWP_SIZE);
    pmtest::RunUntil([&] {
      RECTL r{};
      WinQueryWindowRect(client_, &r);
      return r.xRight - r.xLeft == w && r.yTop - r.yBottom == h;
    });
    pmtest::RunFor(20);
  }

  void Command(ULONG id) { WinSendMsg(client_, WM_COMMAND, MPFROMSHORT(static_cast<SHORT>(id)), 0); }

  std::string Text(HWND hwnd) {
    char buf[256] = {};
    WinQueryWindowText(hwnd, sizeof buf, buf);
    return buf;
  }

  HAB hab_ = NULLHANDLE;
  HWND frame_ = NULLHANDLE;
  HWND client_ = NULLHANDLE;
};

// A window's place, and whether it is on the screen.
struct Shown {
  LONG x, y, cx, cy;
  bool visible;
  bool operator==(const Shown&) const = default;
};

inline Shown PlaceOf(HWND hwnd) {
  SWP swp{};
  WinQueryWindowPos(hwnd, &swp);
  const bool visible = WinIsWindowVisible(hwnd) && swp.cx > 0 && swp.cy > 0;
  if (!visible) return {0, 0, 0, 0, false};
  return {swp.x, swp.y, swp.cx, swp.cy, true};
}

inline void PrintTo(const Shown& s, std::ostream* os) {
  if (!s.visible)
    *os << "(hidden)";
  else
    *os << "(" << s.x << ", " << s.y << ", " << s.cx << ", " << s.cy << ")";
}

constexpr Shown kHidden{0, 0, 0, 0, false};

}  // namespace twtest
