/*
 * Runs two modal dialogs, a list of the users and a form for adding one. The form reads its
 * fields, has CheckNewUser judge them and hands accepted ones to AppendUser. Once the form has
 * closed, the list dialog saves the user table, adds the names it does not show yet and creates
 * the users' directories. The two dialogs share no data of their own: the list is brought up to
 * date from UserTable and userCount.
 */
#include "app/user_editor.h"

#include <cstring>

#include "data/user_table.h"
#include "platform/os/services.h"
#include "platform/pm/pm.h"
#include "resources/resource_ids.h"
#include "resources/user_dialog_ids.h"

namespace {

// Entry fields take more than a record can hold, so that an over-long field
// is refused with a message instead of being cut without one.
constexpr SHORT kAddUserEntryLimit = 255;
// One byte more than the entry limit, for the terminating zero: 255 characters need 256 bytes.
constexpr LONG kAddUserFieldBytes = kAddUserEntryLimit + 1;

// ------------------------------------------------------------- Edit Users

void AddMissingNames(HWND dlg) {
  // Fills the empty list at the start and later adds just what is new, so it can be run again
  // without doubling rows. Records with an empty name are passed over.
  for (int i = 0; i < userCount; ++i) {
    const char* name = UserTable[i].name;
    if (name[0] == '\0') continue;
    // The search is case-sensitive, so "Ann" and "ann" each get a row, while two records with the
    // identical name share one.
    const LONG found = LONGFROMMR(WinSendDlgItemMsg(
        dlg, DID_EDIT_USERS_LIST, LM_SEARCHSTRING, MPFROM2SHORT(LSS_CASESENSITIVE, LIT_FIRST),
        MPFROMP(name)));
    // A search without a match returns a negative value; an item index is 0 or more.
    if (found < 0)
      WinSendDlgItemMsg(dlg, DID_EDIT_USERS_LIST, LM_INSERTITEM, MPFROMSHORT(LIT_END),
                        MPFROMP(name));
  }
}

// Failures (a directory that is there already, a path that cannot be made)
// are ignored: a login into a missing directory reports it then.
void CreateUserDirectories() {
  for (int i = 0; i < userCount; ++i)
    if (UserTable[i].directory[0] != '\0')
      DosCreateDir(StartDirectoryPath(UserTable[i].directory).c_str());
}

// The form's result is not looked at, so the steps after it run on Cancel too. Names already
// listed are then skipped, and directories already there stay as they are. Saving comes after the
// form because AppendUser has changed the table by then.
void OnEditUsersAdd(HWND dlg) {
  WinDlgBox(HWND_DESKTOP, dlg, AddUserDlgProc, NULLHANDLE, DLG_ADD_USER, nullptr);
  SaveUserTable();
  AddMissingNames(dlg);
  CreateUserDirectories();
}

// ---------------------------------------------------------------- Add User

void InitAddUser(HWND dlg) {
  // Without this the fields would keep the entry field's default limit of 32 characters and stop
  // longer input before CheckNewUser could see it.
  for (ULONG id : {DID_ADD_USER_NAME, DID_ADD_USER_PASSWORD, DID_ADD_USER_AGAIN,
                   DID_ADD_USER_DIRECTORY})
    WinSendDlgItemMsg(dlg, id, EM_SETTEXTLIMIT, MPFROMSHORT(kAddUserEntryLimit), 0);
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(dlg, DID_ADD_USER_NAME));
}

// Closes the form only when the user was added. After an error the form stays open with its fields
// as typed, so the user can correct them and press OK again.
void OnAddUserOk(HWND dlg) {
  char name[kAddUserFieldBytes] = {};
  char password[kAddUserFieldBytes] = {};
  char again[kAddUserFieldBytes] = {};
  char directory[kAddUserFieldBytes] = {};
  WinQueryDlgItemText(dlg, DID_ADD_USER_NAME, sizeof name, name);
  WinQueryDlgItemText(dlg, DID_ADD_USER_PASSWORD, sizeof password, password);
  WinQueryDlgItemText(dlg, DID_ADD_USER_AGAIN, sizeof again, again);
  WinQueryDlgItemText(dlg, DID_ADD_USER_DIRECTORY, sizeof directory, directory);
  const AddUserError error = CheckNewUser(name, password, again, directory);
  bool added = false;
  if (error == AddUserError::None) added = AppendUser(name, password, directory);
  std::memset(password, 0, sizeof password);
  std::memset(again, 0, sizeof again);
  if (added) {
    WinDismissDlg(dlg, DID_OK);
    return;
  }
  // The fields passed the check but AppendUser refused, so there is no AddUserError text to show
  // and this message stands in.
  if (error == AddUserError::None)
    WinMessageBox(HWND_DESKTOP, dlg, "The password could not be stored.", "Add User", 0,
                  MB_OK | MB_ERROR);
  else
    WinMessageBox(HWND_DESKTOP, dlg, AddUserErrorText(error), AddUserErrorCaption(error), 0,
                  MB_OK | MB_ERROR);
}

}  // namespace

MRESULT EditUsersDlgProc(HWND dlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG: AddMissingNames(dlg); return 0;
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case DID_EDIT_USERS_ADD: OnEditUsersAdd(dlg); return 0;
        case DID_EDIT_USERS_DONE:
        case DID_EDIT_USERS_DELETE:
        case DID_EDIT_USERS_EDIT:
        case DID_EDIT_USERS_CANCEL:
        // DID_CANCEL is what the Escape key sends.
        case DID_CANCEL: WinDismissDlg(dlg, DID_OK); return 0;
      }
      // Other commands end here, because WinDefDlgProc answers WM_COMMAND by dismissing the
      // dialog.
      return 0;
    case WM_CLOSE: WinDismissDlg(dlg, DID_CANCEL); return 0;
  }
  return WinDefDlgProc(dlg, msg, mp1, mp2);
}

MRESULT AddUserDlgProc(HWND dlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG: InitAddUser(dlg); return 0;
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case DID_ADD_USER_OK: OnAddUserOk(dlg); return 0;
        case DID_ADD_USER_CANCEL:
        case DID_CANCEL: WinDismissDlg(dlg, DID_CANCEL); return 0;
      }
      // As in the list dialog, an unhandled command must not reach WinDefDlgProc, or the form
      // would close and lose its input.
      return 0;
    case WM_CLOSE: WinDismissDlg(dlg, DID_CANCEL); return 0;
  }
  return WinDefDlgProc(dlg, msg, mp1, mp2);
}

void RunUserEditor(HWND owner) {
  WinDlgBox(HWND_DESKTOP, owner, EditUsersDlgProc, NULLHANDLE, DLG_EDIT_USERS, nullptr);
}
