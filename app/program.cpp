// The process: window system, main frame, message loop.
#include "app/main_window.h"
#include "app/startup.h"
#include "platform/os/thread.h"
#include "platform/pm/pm.h"
#include "resources/resources.h"

namespace {

// The frame of the main window: title bar, system menu, menu bar, size
// border, min and max buttons, shell position, task list, icon, accelerators.
constexpr ULONG kMainFrameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER |
                                  FCF_MINBUTTON | FCF_MAXBUTTON | FCF_SHELLPOSITION |
                                  FCF_TASKLIST | FCF_NOBYTEALIGN | FCF_ICON | FCF_ACCELTABLE;
constexpr ULONG kMainResources = 100;
constexpr ULONG kTitleStringId = 1;
constexpr LONG kTitleBytes = 32;

inline constexpr char kTextInternalError[] = "Internal error.";

// A worker ended by an exception: its cleanup has run, and the user learns
// that the operation did not finish.
void ShowInternalError(HWND) {
  if (StatusLine != NULLHANDLE) WinSetWindowText(StatusLine, kTextInternalError);
}

}  // namespace

int TideWellMain() {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  RegisterProgramResources();
  SetWorkerFailureHandler(ShowInternalError);

  static char title[kTitleBytes] = "TideWell v0.99b35 - Final Beta ";
  WinLoadString(hab, NULLHANDLE, kTitleStringId, kTitleBytes, title);
  if (!WinRegisterClass(hab, title, MainWindowProc, CS_SIZEREDRAW, 0)) return 0;

  ULONG flags = kMainFrameFlags;
  HWND client = NULLHANDLE;
  HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_ANIMATE, &flags, title, title, 0, NULLHANDLE,
                                  kMainResources, &client);
  PlaceMainFrame(frame);

  QMSG qmsg;
  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);

  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return 0;
}
