// The Find Group dialog: a search text over the list of all groups, and the
// buttons that search, subscribe and close.
#include "platform/pm/pm.h"
#include "platform/pm/resource.h"
#include "resources/find_group_ids.h"
#include "resources/resource_ids.h"

namespace {

// Describes the Find Group dialog and hands it out as a resource set without menus.
// FindGroupDialogResources builds the set from FindGroupTemplate on its first call and returns the
// same pointer from then on.
constexpr ULONG kLabelStyle = SS_TEXT | DT_LEFT | DT_VCENTER | WS_VISIBLE;
constexpr ULONG kEntryStyle = ES_MARGIN | ES_AUTOSCROLL | WS_TABSTOP | WS_VISIBLE;
constexpr ULONG kButtonStyle = BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE;

// The six buttons have different widths but a constant gap of 6: Find covers 12 to 72 and Find
// Next starts at 78. Help ends at 458, level with the text field (100 + 358), which leaves a
// margin of 12 in the width of 470.
DialogTemplate FindGroupTemplate() {
  return {
      DLG_FIND_GROUP, "Find Group", 470, 112, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
      {
          {WC_STATIC, DID_FIND_GROUP_LABEL, "Groupname:", kLabelStyle, 12, 72, 84, 22},
          {WC_ENTRYFIELD, DID_FIND_GROUP_TEXT, "", kEntryStyle, 100, 72, 358, 22},
          {WC_BUTTON, DID_FIND_GROUP_FIND, "Find", kButtonStyle | BS_DEFAULT, 12, 12, 60, 28},
          {WC_BUTTON, DID_FIND_GROUP_NEXT, "Find Next", kButtonStyle, 78, 12, 88, 28},
          {WC_BUTTON, DID_FIND_GROUP_SUBSCRIBE, "Subscribe", kButtonStyle, 172, 12, 88, 28},
          {WC_BUTTON, DID_FIND_GROUP_DONE, "Done", kButtonStyle, 266, 12, 60, 28},
          {WC_BUTTON, DID_FIND_GROUP_CANCEL, "Cancel", kButtonStyle, 332, 12, 60, 28},
          {WC_BUTTON, DID_FIND_GROUP_HELP, "Help", kButtonStyle, 398, 12, 60, 28},
      },
  };
}

}  // namespace

const ResourceSet* FindGroupDialogResources() {
  static const ResourceSet set = [] {
    ResourceSet s;
    s.dialogs = {FindGroupTemplate()};
    return s;
  }();
  return &set;
}
