// The About dialog: the program's emblem between its two companions, the
// version line and an Ok button.
#include "platform/pm/pm.h"
#include "resources/about_ids.h"
#include "resources/resource_ids.h"
#include "resources/resource_parts.h"

namespace {

constexpr ULONG kIconStyle = SS_ICON | WS_VISIBLE;
constexpr ULONG kLineStyle = SS_TEXT | DT_CENTER | DT_VCENTER | WS_VISIBLE;

}  // namespace

DialogTemplate AboutDialogTemplate() {
  return {
      DLG_ABOUT, "About", 260, 140, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
      {
          {WC_STATIC, 0, "#120", kIconStyle, 40, 92, 32, 32},
          {WC_STATIC, 0, "#100", kIconStyle, 114, 92, 32, 32},
          {WC_STATIC, 0, "#121", kIconStyle, 188, 92, 32, 32},
          {WC_STATIC, 0, "TideWell V1.0 - Dec 1996", kLineStyle, 10, 56, 240, 22},
          {WC_BUTTON, DID_ABOUT_OK, "Ok", BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_VISIBLE,
           90, 12, 80, 28},
      },
  };
}
