// A window that owns the controls under test and records what they tell it
// (WM_CONTROL notifications, WM_COMMAND and WM_SYSCOMMAND posts, mouse
// button 2 presses that reach it).
#pragma once
#include "platform/pm/pm.h"
#include "platform/pm/testhook.h"

#include <gtest/gtest.h>

#include <vector>

namespace ctltest {

struct Received {
  ULONG msg;
  USHORT id;    // control or command id
  USHORT code;  // notification code (WM_CONTROL) or command source
  MPARAM mp2;
  PAGESELECTNOTIFY page{};  // copied while the notification runs
};

inline std::vector<Received>& Log() {
  static std::vector<Received> log;
  return log;
}

inline MRESULT OwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CONTROL: {
      Received r{msg, static_cast<USHORT>(SHORT1FROMMP(mp1)), static_cast<USHORT>(SHORT2FROMMP(mp1)), mp2};
      if (r.code == BKN_PAGESELECTED && mp2) r.page = *static_cast<const PAGESELECTNOTIFY*>(PVOIDFROMMP(mp2));
      Log().push_back(r);
      return 0;
    }
    case WM_BUTTON2DOWN:
      Log().push_back({msg, 0, 0, mp1});
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_COMMAND:
    case WM_SYSCOMMAND:
      Log().push_back({msg, static_cast<USHORT>(SHORT1FROMMP(mp1)), static_cast<USHORT>(SHORT1FROMMP(mp2)), mp2});
      return 0;
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

inline int CountOf(ULONG msg, USHORT id, USHORT code) {
  int n = 0;
  for (const Received& r : Log()) n += (r.msg == msg && r.id == id && r.code == code);
  return n;
}

// Creates the owner once per test; every control is its child and owned by it.
class ControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pmtest::EnsureApplication();
    hab_ = WinInitialize(0);
    WinRegisterClass(hab_, "ControlTestOwner", OwnerProc, 0, 0);
    owner_ = WinCreateWindow(HWND_DESKTOP, "ControlTestOwner", "", WS_VISIBLE, 0, 0, 600, 400, NULLHANDLE,
                             HWND_TOP, 1, nullptr, nullptr);
    ASSERT_NE(owner_, NULLHANDLE);
    Log().clear();
  }
  void TearDown() override {
    WinDestroyWindow(owner_);
    Log().clear();
  }

  HWND make(PCSZ cls, ULONG id, ULONG style, PCSZ text = "", LONG cx = 300, LONG cy = 200) {
    const HWND hwnd = WinCreateWindow(owner_, cls, text, style | WS_VISIBLE, 10, 10, cx, cy, owner_, HWND_TOP, id,
                                      nullptr, nullptr);
    EXPECT_NE(hwnd, NULLHANDLE);
    return hwnd;
  }

  HAB hab_ = 0;
  HWND owner_ = 0;
};

}  // namespace ctltest
