// A plain top-level window standing in for MainWindow in worker tests: the
// workers only need its handle and the children a test hangs under it.
#pragma once
#include <set>
#include <string>

#include "platform/pm/pm.h"
#include "platform/pm/testhook.h"

namespace twtest {

// Creates a 600 x 400 window of class `className`, registered with `proc` the
// first time the class is asked for.
inline HWND CreateStandInMainWindow(const char* className, PFNWP proc, ULONG style) {
  pmtest::EnsureApplication();
  static std::set<std::string> registered;
  if (registered.insert(className).second) {
    HAB hab = WinInitialize(0);
    WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, className, proc, 0, 0);
  }
  return WinCreateWindow(HWND_DESKTOP, className, "", style, 0, 0, 600, 400, NULLHANDLE, HWND_TOP, 1,
                         nullptr, nullptr);
}

}  // namespace twtest
