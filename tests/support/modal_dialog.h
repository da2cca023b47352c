// Looking into a modal dialog while the code under test waits for it: a
// helper thread finds the dialog once it is on the screen, lets the test
// read or change it, then sends it one command (as a button would).
#pragma once
#include <functional>
#include <thread>

#include "platform/os/services.h"
#include "platform/pm/pm.h"

namespace twtest {

// Polls at most this many times, 10 ms apart, for the dialog to show.
constexpr int kDialogPolls = 1000;

// Starts the watcher; call it before the action that opens dialog
// `dialogId` (a top-level dialog). `inspect` runs with the dialog's handle
// (every window call from it runs on the main thread); then `command` goes to
// the dialog as WM_COMMAND, or WM_SYSCOMMAND SC_CLOSE when it is SC_CLOSE.
inline std::thread WatchModalDialog(ULONG dialogId, std::function<void(HWND)> inspect, ULONG command) {
  return std::thread([dialogId, inspect = std::move(inspect), command] {
    for (int i = 0; i < kDialogPolls; ++i) {
      const HWND dlg = WinWindowFromID(HWND_DESKTOP, dialogId);
      if (dlg && WinIsWindowVisible(dlg)) {
        if (inspect) inspect(dlg);
        if (command == SC_CLOSE)
          WinPostMsg(dlg, WM_SYSCOMMAND, MPFROMSHORT(SHORT(SC_CLOSE)), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        else
          WinPostMsg(dlg, WM_COMMAND, MPFROMSHORT(SHORT(command)), MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE));
        return;
      }
      DosSleep(10);
    }
  });
}

}  // namespace twtest
