// The About dialog: everything it shows is in its template; "Ok" closes it.
#include "app/about_dialog.h"

#include "platform/pm/pm.h"
#include "resources/resource_ids.h"

MRESULT AboutDlgProc(HWND dlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_COMMAND: WinDismissDlg(dlg, DID_OK); return 0;
    case WM_CLOSE: WinDismissDlg(dlg, DID_CANCEL); return 0;
  }
  return WinDefDlgProc(dlg, msg, mp1, mp2);
}

void RunAboutDialog(HWND owner) {
  WinDlgBox(HWND_DESKTOP, owner, AboutDlgProc, NULLHANDLE, DLG_ABOUT, nullptr);
}
