// The Edit Users dialog (the user names and its buttons) and the Add User
// dialog (name, password twice, directory).
#include "platform/pm/pm.h"
#include "resources/resource_ids.h"
#include "resources/user_dialog_ids.h"
#include "resources/user_dialogs.h"

namespace {

// Describes the two dialogs for managing users and offers them in two forms. UserDialogTemplates
// returns the bare templates, built anew on each call, while UserDialogResources puts them into a
// static resource set once and returns its address. Both draw on the same two functions, so a
// layout change shows up in either form.
constexpr ULONG kDialogFrame = FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER;
constexpr ULONG kLabelStyle = SS_TEXT | DT_LEFT | DT_VCENTER | WS_VISIBLE;
constexpr ULONG kEntryStyle = ES_MARGIN | ES_AUTOSCROLL | WS_TABSTOP | WS_VISIBLE;
// Used for the password and its repetition, so that neither can be read on the screen.
constexpr ULONG kMaskedStyle = kEntryStyle | ES_UNREADABLE;
constexpr ULONG kButtonStyle = BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE;
constexpr ULONG kDefaultButtonStyle = kButtonStyle | BS_DEFAULT;

// The list has no multiple-selection style, so one user at a time is selected for Delete or Edit.
// The buttons stand 37 apart, 28 high with a gap of 9, and the top of Done (160 + 28 = 188) is
// level with the top of the list (12 + 176).
DialogTemplate EditUsersTemplate() {
  return {
      DLG_EDIT_USERS, "Edit Users", 300, 220, kDialogFrame,
      {
          {WC_STATIC, 0, "Username", kLabelStyle, 12, 190, 180, 20},
          {WC_LISTBOX, DID_EDIT_USERS_LIST, "", WS_TABSTOP | WS_VISIBLE, 12, 12, 180, 176},
          {WC_BUTTON, DID_EDIT_USERS_DONE, "Done", kDefaultButtonStyle, 206, 160, 82, 28},
          {WC_BUTTON, DID_EDIT_USERS_ADD, "Add", kButtonStyle, 206, 123, 82, 28},
          {WC_BUTTON, DID_EDIT_USERS_DELETE, "Delete", kButtonStyle, 206, 86, 82, 28},
          {WC_BUTTON, DID_EDIT_USERS_EDIT, "Edit", kButtonStyle, 206, 49, 82, 28},
          {WC_BUTTON, DID_EDIT_USERS_CANCEL, "Cancel", kButtonStyle, 206, 12, 82, 28},
      },
  };
}

// The four rows are 30 apart, from 148 down to 58. The list order gives the Tab order, so Tab
// leads from the name through both passwords to the directory and then to the buttons.
DialogTemplate AddUserTemplate() {
  return {
      DLG_ADD_USER, "Add User", 300, 188, kDialogFrame,
      {
          {WC_STATIC, 0, "Username:", kLabelStyle, 12, 148, 90, 22},
          {WC_ENTRYFIELD, DID_ADD_USER_NAME, "", kEntryStyle, 106, 148, 180, 22},
          {WC_STATIC, 0, "Password:", kLabelStyle, 12, 118, 90, 22},
          {WC_ENTRYFIELD, DID_ADD_USER_PASSWORD, "", kMaskedStyle, 106, 118, 180, 22},
          {WC_STATIC, 0, "Again:", kLabelStyle, 12, 88, 90, 22},
          {WC_ENTRYFIELD, DID_ADD_USER_AGAIN, "", kMaskedStyle, 106, 88, 180, 22},
          {WC_STATIC, 0, "Directory:", kLabelStyle, 12, 58, 90, 22},
          {WC_ENTRYFIELD, DID_ADD_USER_DIRECTORY, "", kEntryStyle, 106, 58, 180, 22},
          {WC_BUTTON, DID_ADD_USER_OK, "Ok", kDefaultButtonStyle, 60, 12, 80, 28},
          {WC_BUTTON, DID_ADD_USER_CANCEL, "Cancel", kButtonStyle, 160, 12, 80, 28},
      },
  };
}

}  // namespace

std::vector<DialogTemplate> UserDialogTemplates() { return {EditUsersTemplate(), AddUserTemplate()}; }

const ResourceSet* UserDialogResources() {
  // Runs once, on the first call; the pointer returned stays valid until the program ends.
  static const ResourceSet set = [] {
    ResourceSet dialogsOnly;
    dialogsOnly.dialogs = UserDialogTemplates();
    return dialogsOnly;
  }();
  return &set;
}
