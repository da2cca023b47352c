// MainWindow's window procedure: one branch per message.
#include "app/main_window.h"

#include "app/commands.h"
#include "app/layout.h"
#include "shell/messages.h"
#include "app/notifications.h"
#include "app/shutdown.h"
#include "app/startup.h"
#include "platform/pm/pm.h"

namespace {

MRESULT OnCreate(HWND hwnd) {
  // The pointer is read when WM_CREATE arrives, so an override has to be set before the window is
  // created.
  if (MainWindowCreateOverride)
    MainWindowCreateOverride(hwnd);
  else
    RunStartupSequence(hwnd);
  // Zero lets the creation go on; any other result would make Presentation Manager give the window
  // up.
  return 0;
}

}  // namespace

MRESULT MainWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE: return OnCreate(hwnd);
    case WM_SIZE: ApplyLayout(hwnd); return 0;
    case WM_COMMAND: return OnCommand(hwnd, msg, mp1, mp2);
    case WM_CONTROL: return OnControl(hwnd, mp1);
    case WM_BUTTON2DOWN: return OnButton2Down(hwnd, mp1);
    case WM_BUTTON2UP: return OnButton2Up();
    case UM_GROUPLISTREADY: return OnGroupListReady(hwnd);
    case UM_STATUSTEXT: return OnStatusText(mp1);
    case UM_PROGRESS: return OnProgress(hwnd, mp1);
    case UM_DECODEPROGRESS: return OnDecodeProgress(hwnd, mp1);
    case UM_COVERPANE: return OnCoverPane(mp1);
    case UM_UNCOVERPANE: return OnUncoverPane(hwnd, mp1, mp2);
    case UM_SHOWALLGROUPS: return OnShowAllGroups(hwnd);
    case UM_DECODEQUEUE: return OnDecodeQueueRequest(mp1);
    case UM_ARTICLEFAILED: return OnArticleFailed(mp1);
    case WM_PAINT: return OnPaint(hwnd);
    // TRUE leaves the erasing of the client area to the frame; OnPaint then fills it with its own
    // colour.
    case WM_ERASEBACKGROUND: return MRFROMLONG(TRUE);
    // The default handling of WM_CLOSE posts WM_QUIT, which would end the message loop without
    // OnClose having its say.
    case WM_CLOSE: return OnClose(hwnd);
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
