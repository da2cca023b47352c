// The File Exists question of Save and the read-only view of the current
// article's header.
#include "platform/pm/pm.h"
#include "platform/pm/resource.h"
#include "resources/article_action_ids.h"
#include "resources/resource_ids.h"

// Builds the two dialogs on the first call to ArticleActionResources and returns the same set
// afterwards; each dialog is found in it by its DLG id.
const ResourceSet* ArticleActionResources();

namespace {

constexpr ULONG kDialogFrame = FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER;
constexpr ULONG kButtonStyle = BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE;

// Append is the default button, so Enter adds to the existing file instead of replacing it. The
// buttons are 80 wide with gaps of 12, which leaves 18 free on both sides of 300.
DialogTemplate FileExistsTemplate() {
  return {
      DLG_FILE_EXISTS, "File Exists", 300, 90, kDialogFrame,
      {
          {WC_STATIC, 0, "File Exists, Append Or OverWrite?", SS_TEXT | DT_CENTER | DT_VCENTER | WS_VISIBLE,
           12, 50, 276, 28},
          {WC_BUTTON, DID_FILE_EXISTS_APPEND, "Append", kButtonStyle | BS_DEFAULT, 18, 10, 80, 28},
          {WC_BUTTON, DID_FILE_EXISTS_OVERWRITE, "Overwrite", kButtonStyle, 110, 10, 80, 28},
          {WC_BUTTON, DID_FILE_EXISTS_CANCEL, "Cancel", kButtonStyle, 202, 10, 80, 28},
      },
  };
}

// The text covers the whole dialog, so both sizes must change together. Without MLS_WORDWRAP long
// header lines stay whole and are scrolled sideways. There is no button; the system menu closes
// the view.
DialogTemplate HeaderViewTemplate() {
  return {
      DLG_HEADER_VIEW, "Current Article Header", 560, 340, kDialogFrame,
      {
          {WC_MLE, DID_HEADER_VIEW_TEXT, "", MLS_BORDER | MLS_VSCROLL | MLS_HSCROLL | MLS_READONLY | WS_VISIBLE,
           0, 0, 560, 340},
      },
  };
}

}  // namespace

const ResourceSet* ArticleActionResources() {
  static const ResourceSet set = [] {
    ResourceSet dialogsOnly;
    dialogsOnly.dialogs = {FileExistsTemplate(), HeaderViewTemplate()};
    return dialogsOnly;
  }();
  return &set;
}
