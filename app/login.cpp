// The login dialog.
#include "app/login.h"

#include <cstring>

#include "app/user_editor.h"
#include "data/user_table.h"
#include "platform/os/services.h"
#include "platform/pm/pm.h"
#include "resources/login_ids.h"

namespace {

// Typed names and passwords are read into buffers of this size (29
// characters and the terminator); longer input is cut.
constexpr int kLoginFieldBytes = 30;

int failedLogins = 0;

enum LoginResult : ULONG { kLoginFailed = 0, kLoginSucceeded = 1 };

void InitLoginDialog(HWND dlg) {
  WinSendDlgItemMsg(dlg, DID_LOGIN_USERNAME, EM_SETTEXTLIMIT, MPFROMSHORT(kLoginFieldBytes - 1), 0);
  WinSendDlgItemMsg(dlg, DID_LOGIN_PASSWORD, EM_SETTEXTLIMIT, MPFROMSHORT(kLoginFieldBytes - 1), 0);
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(dlg, DID_LOGIN_USERNAME));
}

void OnLoginOk(HWND dlg) {
  char name[kLoginFieldBytes] = {};
  char password[kLoginFieldBytes] = {};
  WinQueryDlgItemText(dlg, DID_LOGIN_USERNAME, sizeof name, name);
  WinQueryDlgItemText(dlg, DID_LOGIN_PASSWORD, sizeof password, password);
  const int index = VerifyUser(name, password);
  if (index >= 0) {
    SetLoggedInUser(index);
    // A value in the old reversible form is replaced by a hash now that the
    // typed password is known to be right.
    UpgradeLegacyPassword(index, password);
    std::memset(password, 0, sizeof password);
    WinDismissDlg(dlg, kLoginSucceeded);
    return;
  }
  std::memset(password, 0, sizeof password);
  if (++failedLogins == kMaxFailedLogins) WinDismissDlg(dlg, kLoginFailed);
}

}  // namespace

MRESULT LoginDlgProc(HWND dlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG: InitLoginDialog(dlg); return 0;
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case DID_LOGIN_OK: OnLoginOk(dlg); return 0;
        case DID_LOGIN_CANCEL:
        case DID_CANCEL: WinDismissDlg(dlg, kLoginFailed); return 0;
      }
      return 0;
    case WM_CLOSE: WinDismissDlg(dlg, kLoginFailed); return 0;
  }
  return WinDefDlgProc(dlg, msg, mp1, mp2);
}

bool RunLoginDialog(HWND owner) {
  return WinDlgBox(HWND_DESKTOP, owner, LoginDlgProc, NULLHANDLE, DLG_LOGIN, nullptr) ==
         kLoginSucceeded;
}

int FailedLoginCount() { return failedLogins; }

void OpenUserEditor(HWND hwndMain) { RunUserEditor(hwndMain); }
