// The About dialog: everything it shows is in its template; "Ok" closes it.
#include "app/about_dialog.h"

#include "platform/pm/pm.h"
#include "resources/about_ids.h"
#include "resources/resource_ids.h"

namespace {

// "Ok", Enter and Escape all close it.
MRESULT OnAboutCommand(HWND dlg, MPARAM mp1) {
  const ULONG id = static_cast<USHORT>(SHORT1FROMMP(mp1));
  WinDismissDlg(dlg, id == DID_ABOUT_OK ? DID_OK : id);
  return 0;
}

}  // namespace

MRESULT AboutDlgProc(HWND dlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_COMMAND: return OnAboutCommand(dlg, mp1);
    case WM_CLOSE: WinDismissDlg(dlg, DID_CANCEL); return 0;
  }
  return WinDefDlgProc(dlg, msg, mp1, mp2);
}

void RunAboutDialog(HWND owner) {
  WinDlgBox(HWND_DESKTOP, owner, AboutDlgProc, NULLHANDLE, DLG_ABOUT, nullptr);
}
