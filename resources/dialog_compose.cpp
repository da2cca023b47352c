// The compose window "Message": the header fields, the body, the Post and
// Mail boxes, World or Local, the edit buttons and Send, Cancel, Help; and
// its menu bar.
#include "platform/pm/pm.h"
#include "platform/pm/resource.h"
#include "resources/compose_ids.h"
#include "resources/resource_ids.h"

// Builds the resources of the compose window, one dialog template and one menu bar, and hands out
// a pointer to them. The first call to ComposeDialogResources runs ComposeTemplate and
// ComposeMenu; later calls return the same set, which lives until the program ends. Window code
// reaches the controls and menu items through the ids placed here. Positions count from the lower
// left corner, as usual in Presentation Manager, so a larger y is higher up.
const ResourceSet* ComposeDialogResources();

namespace {

constexpr ULONG kLabelStyle = SS_TEXT | DT_LEFT | DT_VCENTER | WS_VISIBLE;
constexpr ULONG kNoteStyle = SS_TEXT | DT_LEFT | DT_VCENTER | WS_VISIBLE;
constexpr ULONG kEntryStyle = ES_MARGIN | ES_AUTOSCROLL | WS_TABSTOP | WS_VISIBLE;
constexpr ULONG kButtonStyle = BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE;
// BS_NOPOINTERFOCUS keeps a mouse click from taking the focus, so the field being edited still has
// it when Copy, Cut or Paste is handled. Without WS_TABSTOP, Tab passes these buttons by as well.
constexpr ULONG kBitmapButtonStyle = BS_PUSHBUTTON | BS_BITMAP | BS_NOPOINTERFOCUS | WS_VISIBLE;
constexpr ULONG kCheckStyle = BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE;
// WS_TABSTOP is left out on purpose of the group: World adds it together with WS_GROUP and Local
// follows in the same group, so Tab stops once and the arrow keys switch between the two.
constexpr ULONG kRadioStyle = BS_AUTORADIOBUTTON | WS_VISIBLE;
constexpr ULONG kBodyStyle = MLS_BORDER | MLS_VSCROLL | MLS_WORDWRAP | WS_TABSTOP | WS_VISIBLE;

constexpr LONG kWidth = 600, kHeight = 480;
// The fields end 10 short of the right edge: 600 - 104 - 10 makes them 486 wide.
constexpr LONG kLabelX = 10, kFieldX = 104, kFieldCx = kWidth - kFieldX - 10;
constexpr LONG kRowCy = 24;
constexpr LONG kToolCx = 40, kToolY = 434;

// Left edge of tool button n, counted from 0, with a gap of 4 between buttons. ToolX(4) is 10 + 4
// * 44 = 186, so the fifth button ends at 226, clear of the Post box at 250.
LONG ToolX(int n) { return 10 + n * (kToolCx + 4); }

// The order of the list is also the Tab order: Post, Mail, World or Local, the four fields from
// top to bottom, the body, then Send, Cancel and Help. Moving an entry changes the keyboard path
// even if its position stays the same.
DialogTemplate ComposeTemplate() {
  return {
      DLG_COMPOSE, "Message", kWidth, kHeight, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
      {
          {WC_BUTTON, DID_COMPOSE_COPY, "#131", kBitmapButtonStyle, ToolX(0), kToolY, kToolCx, kToolCx},
          {WC_BUTTON, DID_COMPOSE_CUT, "#124", kBitmapButtonStyle, ToolX(1), kToolY, kToolCx, kToolCx},
          {WC_BUTTON, DID_COMPOSE_CLEAR, "#123", kBitmapButtonStyle, ToolX(2), kToolY, kToolCx, kToolCx},
          {WC_BUTTON, DID_COMPOSE_PASTE, "#126", kBitmapButtonStyle, ToolX(3), kToolY, kToolCx, kToolCx},
          {WC_BUTTON, DID_COMPOSE_ATTACH, "#132", kBitmapButtonStyle, ToolX(4), kToolY, kToolCx, kToolCx},
          {WC_BUTTON, DID_COMPOSE_POST, "Post", kCheckStyle, 250, 442, 70, kRowCy},
          {WC_BUTTON, DID_COMPOSE_MAIL, "Mail", kCheckStyle, 322, 442, 70, kRowCy},
          {WC_BUTTON, DID_COMPOSE_WORLD, "World", kRadioStyle | WS_GROUP | WS_TABSTOP, 410, 442, 80, kRowCy},
          {WC_BUTTON, DID_COMPOSE_LOCAL, "Local", kRadioStyle, 494, 442, 80, kRowCy},
          {WC_STATIC, 0, "From:", kLabelStyle, kLabelX, 400, 90, kRowCy},
          {WC_ENTRYFIELD, DID_COMPOSE_FROM, "", kEntryStyle, kFieldX, 400, kFieldCx, kRowCy},
          {WC_STATIC, 0, "Subject:", kLabelStyle, kLabelX, 370, 90, kRowCy},
          {WC_ENTRYFIELD, DID_COMPOSE_SUBJECT, "", kEntryStyle, kFieldX, 370, kFieldCx, kRowCy},
          {WC_STATIC, 0, "Newsgroups:", kLabelStyle, kLabelX, 340, 90, kRowCy},
          {WC_ENTRYFIELD, DID_COMPOSE_NEWSGROUPS, "", kEntryStyle, kFieldX, 340, kFieldCx, kRowCy},
          {WC_STATIC, 0, "Email To:", kLabelStyle, kLabelX, 310, 90, kRowCy},
          {WC_ENTRYFIELD, DID_COMPOSE_EMAIL_TO, "", kEntryStyle, kFieldX, 310, kFieldCx, kRowCy},
          {WC_STATIC, 0, "(Use only if you wish to send private mail)", kNoteStyle, kFieldX, 288, kFieldCx, 20},
          {WC_MLE, DID_COMPOSE_BODY, "", kBodyStyle, 10, 48, kWidth - 20, 234},
          {WC_BUTTON, DID_COMPOSE_SEND, "Send", kButtonStyle, 10, 10, 90, 30},
          {WC_BUTTON, DID_COMPOSE_CANCEL, "Cancel", kButtonStyle, 108, 10, 90, 30},
          {WC_BUTTON, DID_COMPOSE_HELP, "Help", kButtonStyle, 206, 10, 90, 30},
      },
  };
}

// Send, Attach and the edit commands have other ids here than on the buttons, for example 2112 for
// the Send item and 2103 for the Send button, so a handler must accept both.
MenuTemplate ComposeMenu() {
  return {MENU_COMPOSE,
          {
              {MID_COMPOSE_FILE, "~File", MIS_SUBMENU, 0,
               {
                   {MID_COMPOSE_SEND, "~Send"},
                   {MID_COMPOSE_IMPORT, "~Import Txt File"},
                   {MID_COMPOSE_ATTACH, "~Attach Binary File"},
                   {0, "", MIS_SEPARATOR},
                   {MID_COMPOSE_ABORT, "~Abort Message"},
               }},
              {MID_COMPOSE_EDIT, "~Edit", MIS_SUBMENU, 0,
               {
                   {MID_COMPOSE_UNDO, "~Undo"},
                   {0, "", MIS_SEPARATOR},
                   {MID_COMPOSE_CLEAR, "C~lear"},
                   {MID_COMPOSE_COPY, "~Copy"},
                   {MID_COMPOSE_CUT, "C~ut"},
                   {MID_COMPOSE_PASTE, "~Paste"},
               }},
              {MID_COMPOSE_HELP_MENU, "~Help", MIS_SUBMENU, 0,
               {
                   {MID_COMPOSE_GENERAL_HELP, "General Help"},
               }},
          }};
}

}  // namespace

const ResourceSet* ComposeDialogResources() {
  static const ResourceSet set = [] {
    ResourceSet s;
    s.dialogs = {ComposeTemplate()};
    s.menus = {ComposeMenu()};
    return s;
  }();
  return &set;
}
