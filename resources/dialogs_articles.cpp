// The Add To KillFile dialog (one pattern, Add or Cancel) and the modeless
// Find Message dialog (a pattern and six buttons).
#include "platform/pm/pm.h"
#include "platform/pm/resource.h"
#include "resources/article_dialog_ids.h"
#include "resources/resource_ids.h"

// Builds both dialogs on the first call to ArticleDialogResources and keeps them in one static
// set, whose address later calls return again. The templates fix layout, styles and ids; the text
// fields start empty.
const ResourceSet* ArticleDialogResources();

namespace {

constexpr ULONG kDialogFrame = FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER;
constexpr ULONG kLabelStyle = SS_TEXT | DT_LEFT | DT_VCENTER | WS_VISIBLE;
constexpr ULONG kEntryStyle = ES_MARGIN | ES_AUTOSCROLL | WS_TABSTOP | WS_VISIBLE;
constexpr ULONG kButtonStyle = BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE;
// Enter presses the button with BS_DEFAULT, so one button per dialog gets this style: Add in the
// one and Find in the other.
constexpr ULONG kDefaultButtonStyle = kButtonStyle | BS_DEFAULT;

// The two buttons are centred: 70 to 160 and 180 to 270 leave 70 on either side of the width of
// 340.
DialogTemplate AddKillPatternTemplate() {
  return {
      DLG_ADD_KILL_PATTERN, "Add To KillFile", 340, 110, kDialogFrame,
      {
          {WC_STATIC, 0, "Pattern to Kill:", kLabelStyle, 12, 74, 316, 22},
          {WC_ENTRYFIELD, DID_KILL_PATTERN, "", kEntryStyle, 12, 48, 316, 22},
          {WC_BUTTON, DID_KILL_ADD, "Add", kDefaultButtonStyle, 70, 10, 90, 28},
          {WC_BUTTON, DID_KILL_CANCEL, "Cancel", kButtonStyle, 180, 10, 90, 28},
      },
  };
}

// Buttons are 6 apart, and the last ends at 362 + 46 = 408, in line with the pattern field (84 +
// 324). A wider button means moving the ones after it and widening the dialog.
DialogTemplate FindMessageTemplate() {
  return {
      DLG_FIND_MESSAGE, "Find Message", 420, 112, kDialogFrame,
      {
          {WC_STATIC, 0, "Pattern:", kLabelStyle, 12, 74, 70, 22},
          {WC_ENTRYFIELD, DID_FIND_MESSAGE_PATTERN, "", kEntryStyle, 84, 74, 324, 22},
          {WC_BUTTON, DID_FIND_MESSAGE_FIND, "Find", kDefaultButtonStyle, 12, 12, 60, 28},
          {WC_BUTTON, DID_FIND_MESSAGE_NEXT, "Find Next", kButtonStyle, 78, 12, 80, 28},
          {WC_BUTTON, DID_FIND_MESSAGE_UUDECODE, "UUDecode", kButtonStyle, 164, 12, 80, 28},
          {WC_BUTTON, DID_FIND_MESSAGE_READ, "Read", kButtonStyle, 250, 12, 50, 28},
          {WC_BUTTON, DID_FIND_MESSAGE_DONE, "Done", kButtonStyle, 306, 12, 50, 28},
          {WC_BUTTON, DID_FIND_MESSAGE_HELP, "Help", kButtonStyle, 362, 12, 46, 28},
      },
  };
}

}  // namespace

const ResourceSet* ArticleDialogResources() {
  static const ResourceSet set = [] {
    ResourceSet dialogsOnly;
    dialogsOnly.dialogs = {AddKillPatternTemplate(), FindMessageTemplate()};
    return dialogsOnly;
  }();
  return &set;
}
