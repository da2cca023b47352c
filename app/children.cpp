// MainWindow's child windows, created in a fixed order: each new window lies
// above the earlier ones where two share a place. All start with size 0 and
// hidden; the layout shows them.
#include <cstdio>
#include <cstring>

#include "app/main_window.h"
#include "app/toolbar.h"
#include "shell/window_ids.h"
#include "platform/pm/pm.h"
#include "resources/resource_ids.h"

namespace {

// Builds the main window's controls from two constant tables, with a loop for the toolbar buttons
// between them. Each table row holds the address of a shared handle variable, and creating the
// window fills it; the other modules reach lists, panels and status lines through these handles.
// The pictures for the decode panel are loaded in a separate step, which sends the first one to
// DecodePicture and so has to follow the creation of the children.
constexpr const char* kListFont = "11.System VIO";
constexpr const char* kHintFont = "12.System VIO";
constexpr const char* kDecodeLabelText = "Article ";

// BS_NOPOINTERFOCUS keeps the keyboard focus where it was when a button is clicked.
constexpr ULONG kTitleStyle = BS_PUSHBUTTON | BS_NOPOINTERFOCUS;
// LS_NOADJUSTPOS keeps a list at exactly the height the layout gives it, instead of rounding to
// whole items.
constexpr ULONG kListStyle = LS_NOADJUSTPOS | LS_HORZSCROLL;
// The two selection styles let several articles be marked at once, singly or as a range; lists
// with kListStyle hold one selection.
constexpr ULONG kArticleListStyle = LS_MULTIPLESEL | LS_NOADJUSTPOS | LS_HORZSCROLL | LS_EXTENDEDSEL;
constexpr ULONG kArticleViewStyle =
    MLS_WORDWRAP | MLS_BORDER | MLS_VSCROLL | MLS_HSCROLL | MLS_READONLY | MLS_IGNORETAB;
// "#n" texts name bitmap resources; room for "#" and a number.
constexpr int kBitmapNameBytes = 12;

// `handle` points at the variable that receives the new window. `text` is a caption, or a "#n"
// resource name where the style asks for a bitmap. A null `font` leaves the default font.
struct ChildSpec {
  HWND* handle;
  const char* className;
  ULONG style;
  ULONG id;
  const char* text;
  const char* font;
};

// hwndMain is both parent and owner: as parent it positions and clips the child, as owner it
// receives the child's WM_COMMAND and WM_CONTROL messages.
HWND CreateChild(HWND hwndMain, const char* className, ULONG style, ULONG id, const char* text) {
  return WinCreateWindow(hwndMain, className, text, style, 0, 0, 0, 0, hwndMain, HWND_TOP, id,
                         nullptr, nullptr);
}

// The font is set through the stored handle, so the window has to exist first. The length passed
// includes the terminator: "11.System VIO" has 13 characters and is sent as 14 bytes.
void Create(HWND hwndMain, const ChildSpec& child) {
  *child.handle = CreateChild(hwndMain, child.className, child.style, child.id, child.text);
  if (child.font)
    WinSetPresParam(*child.handle, PP_FONTNAMESIZE, std::strlen(child.font) + 1, child.font);
}

// Everything up to the toolbar.
const ChildSpec kChildrenBeforeToolbar[] = {
    {&HintLabel, WC_STATIC, SS_TEXT | DT_CENTER | DT_VCENTER, WID_HINT_LABEL, "", kHintFont},
    {&ZoomTabs[kZoomPaneAllGroups], WC_BUTTON, kTitleStyle, WID_TAB_ALL_GROUPS, "All Newsgroups", nullptr},
    {&ZoomTabs[kZoomPaneKillList], WC_BUTTON, kTitleStyle, WID_TAB_KILL_FILE, "Kill File", nullptr},
    {&ZoomTabs[kZoomPaneArticleView], WC_BUTTON, kTitleStyle, WID_TAB_CURRENT_ARTICLE, "Current Article", nullptr},
    {&ZoomTabs[kZoomPaneSubscribed], WC_BUTTON, kTitleStyle, WID_TAB_SUBSCRIBED, "Subscribed Groups", nullptr},
    {&ZoomTabs[kZoomPaneDecodeQueue], WC_BUTTON, kTitleStyle, WID_TAB_DECODE_LIST, "UUDecode List", nullptr},
    {&ZoomTabs[kZoomPaneArticleList], WC_BUTTON, kTitleStyle, WID_TAB_ARTICLE_LIST, "Article List", nullptr},
    {&MessagePanelTitle, WC_BUTTON, kTitleStyle, WID_MESSAGE_TITLE, "Current Message", nullptr},
    // Usenet text is laid out for a fixed pitch: the view takes the lists' font.
    {&ArticleView, WC_MLE, kArticleViewStyle, WID_ARTICLE_VIEW, "", kListFont},
    {&ArticlePanelTitle, WC_BUTTON, kTitleStyle, WID_ARTICLE_TITLE, "Article List", nullptr},
    {&DecodeLabel, WC_STATIC, SS_TEXT, WID_DECODE_LABEL, "", nullptr},
    {&DecodePicture, WC_STATIC, SS_BITMAP | DT_CENTER | DT_VCENTER, WID_DECODE_PICTURE, "#180", nullptr},
    {&DecodeStatusLine, WC_STATIC, SS_TEXT, WID_DECODE_STATUS, "", nullptr},
    {&StatusLine, WC_STATIC, SS_TEXT, WID_STATUS_LINE, "", nullptr},
    {&KillListBox, WC_LISTBOX, kListStyle, WID_KILL_LIST, "", nullptr},
    {&ArticleListBox, WC_LISTBOX, kArticleListStyle, WID_ARTICLE_LIST, "", kListFont},
    {&GroupsPanelTitle, WC_BUTTON, kTitleStyle, WID_GROUPS_TITLE, "Subscribed Newsgroups", nullptr},
    {&AllGroupsListBox, WC_LISTBOX, kListStyle, WID_ALL_GROUPS_LIST, "", kListFont},
    {&PlaceholderListBox, WC_LISTBOX, kListStyle, WID_PLACEHOLDER_LIST, "", nullptr},
    {&SubscribedListBox, WC_LISTBOX, kListStyle, WID_SUBSCRIBED_LIST, "", kListFont},
};

// The decode panel's buttons and its queue come after the toolbar.
const ChildSpec kChildrenAfterToolbar[] = {
    {&RemoveFileButton, WC_BUTTON, kTitleStyle, WID_REMOVE_FILE, "Remove File", nullptr},
    {&PauseButton, WC_BUTTON, kTitleStyle, WID_PAUSE, "Pause", nullptr},
    {&AbortAllButton, WC_BUTTON, kTitleStyle, WID_ABORT_ALL, "Abort All", nullptr},
    {&DecodeQueueListBox, WC_LISTBOX, kListStyle, WID_DECODE_QUEUE, "", kListFont},
};

void CreateToolbar(HWND hwndMain) {
  // Creation order decides only the stacking; the handle goes into the slot that ToolbarIndexOf
  // gives, so Toolbar[i] matches kToolbarButtons[i].
  for (ULONG command : kToolbarCreationOrder) {
    const int index = ToolbarIndexOf(command);
    char bitmapName[kBitmapNameBytes];
    // The largest 32-bit number has ten digits, which with "#" and the terminator fills the 12
    // bytes exactly.
    std::snprintf(bitmapName, sizeof bitmapName, "#%lu",
                  static_cast<unsigned long>(kToolbarButtons[index].bitmap));
    // The command serves as the window id, so a click arrives in OnCommand with the id its table
    // looks up.
    Toolbar[index] = CreateChild(hwndMain, WC_BUTTON, BS_PUSHBUTTON | BS_BITMAP | BS_NOPOINTERFOCUS,
                                 command, bitmapName);
    // The hint also shows on hovering, as desktop programs do.
    WinSetToolTip(Toolbar[index], kToolbarButtons[index].hint);
  }
}

}  // namespace

void CreateMainWindowChildren(HWND hwndMain) {
  MainWindow = hwndMain;
  for (const ChildSpec& child : kChildrenBeforeToolbar) Create(hwndMain, child);
  CreateToolbar(hwndMain);
  for (const ChildSpec& child : kChildrenAfterToolbar) Create(hwndMain, child);
  WinSetWindowText(DecodeLabel, kDecodeLabelText);
}

// The presentation space is needed only while loading; the bitmaps stay valid after its release.
// Resource ids have to be consecutive, as frame n is read from BMP_DECODE_FRAME_FIRST + n.
void LoadDecodePictureFrames(HWND hwndMain) {
  HPS hps = WinGetPS(hwndMain);
  for (int n = 0; n < DECODE_FRAME_COUNT; ++n)
    DecodePictureFrames[n] =
        GpiLoadBitmap(hps, NULLHANDLE, BMP_DECODE_FRAME_FIRST + n, DECODE_FRAME_CX, DECODE_FRAME_CY);
  WinReleasePS(hps);
  // Frame 0 takes the place of the bitmap named when the control was created.
  WinSendMsg(DecodePicture, SM_SETHANDLE, MPFROMLONG(static_cast<LONG>(DecodePictureFrames[0])), 0);
}
