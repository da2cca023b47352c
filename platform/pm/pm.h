// The window-system layer: PM-style windows, messages, controls, dialogs,
// drawing and profile, implemented over Qt 6 Widgets.
//
// Coordinates are PM's: origin at the lower left of the parent's client
// area, y grows upwards. Every call may be made from any thread; calls from a
// worker run on the main thread and return after it handled them.
#pragma once
#include "platform/types.h"
#include <cstddef>

// ---------------------------------------------------------------- geometry
struct POINTL { LONG x, y; };
struct RECTL { LONG xLeft, yBottom, xRight, yTop; };  // right and top exclusive
struct SIZEL { LONG cx, cy; };
struct SWP {
  ULONG fl;
  LONG cy, cx, y, x;
  HWND hwndInsertBehind;
  HWND hwnd;
};

// ---------------------------------------------------------------- messages
constexpr ULONG WM_NULL = 0x0000;
constexpr ULONG WM_CREATE = 0x0001;
constexpr ULONG WM_DESTROY = 0x0002;
constexpr ULONG WM_ENABLE = 0x0004;
constexpr ULONG WM_SHOW = 0x0005;
constexpr ULONG WM_MOVE = 0x0006;
constexpr ULONG WM_SIZE = 0x0007;
constexpr ULONG WM_ACTIVATE = 0x000d;
constexpr ULONG WM_SETFOCUS = 0x000f;
constexpr ULONG WM_COMMAND = 0x0020;
constexpr ULONG WM_SYSCOMMAND = 0x0021;
constexpr ULONG WM_HELP = 0x0022;
constexpr ULONG WM_PAINT = 0x0023;
constexpr ULONG WM_TIMER = 0x0024;
constexpr ULONG WM_CLOSE = 0x0029;
constexpr ULONG WM_QUIT = 0x002a;
constexpr ULONG WM_CONTROL = 0x0030;
constexpr ULONG WM_INITDLG = 0x003b;
constexpr ULONG WM_ERASEBACKGROUND = 0x004f;
constexpr ULONG WM_MOUSEMOVE = 0x0070;
constexpr ULONG WM_BUTTON1DOWN = 0x0071;
constexpr ULONG WM_BUTTON1UP = 0x0072;
constexpr ULONG WM_BUTTON1DBLCLK = 0x0073;
constexpr ULONG WM_BUTTON2DOWN = 0x0074;
constexpr ULONG WM_BUTTON2UP = 0x0075;
constexpr ULONG WM_BUTTON2DBLCLK = 0x0076;
constexpr ULONG WM_CHAR = 0x007a;
constexpr ULONG WM_PRESPARAMCHANGED = 0x0078;
constexpr ULONG WM_USER = 0x1000;

// WM_COMMAND: mp1 = command id (SHORT1); mp2 = CMDSRC_ (SHORT1), pointer? (SHORT2)
constexpr USHORT CMDSRC_PUSHBUTTON = 1;
constexpr USHORT CMDSRC_MENU = 2;
constexpr USHORT CMDSRC_ACCELERATOR = 3;
constexpr USHORT CMDSRC_OTHER = 0;
// WM_SYSCOMMAND
constexpr USHORT SC_CLOSE = 0x8004;

// ---------------------------------------------------------------- parameters
constexpr MPARAM MPVOID = 0;
inline MPARAM MPFROMP(const void* p) { return reinterpret_cast<MPARAM>(p); }
inline MPARAM MPFROMHWND(HWND h) { return static_cast<MPARAM>(h); }
inline MPARAM MPFROMLONG(LONG l) { return static_cast<MPARAM>(static_cast<ULONG>(l)); }
inline MPARAM MPFROMSHORT(SHORT s) { return static_cast<MPARAM>(static_cast<USHORT>(s)); }
inline MPARAM MPFROM2SHORT(SHORT lo, SHORT hi) {
  return static_cast<MPARAM>((static_cast<ULONG>(static_cast<USHORT>(hi)) << 16) | static_cast<USHORT>(lo));
}
inline void* PVOIDFROMMP(MPARAM m) { return reinterpret_cast<void*>(m); }
inline HWND HWNDFROMMP(MPARAM m) { return static_cast<HWND>(m); }
inline LONG LONGFROMMP(MPARAM m) { return static_cast<LONG>(static_cast<ULONG>(m)); }
inline ULONG ULONGFROMMP(MPARAM m) { return static_cast<ULONG>(m); }
inline SHORT SHORT1FROMMP(MPARAM m) { return static_cast<SHORT>(m & 0xffff); }
inline SHORT SHORT2FROMMP(MPARAM m) { return static_cast<SHORT>((m >> 16) & 0xffff); }
inline MRESULT MRFROMLONG(LONG l) { return static_cast<MRESULT>(static_cast<ULONG>(l)); }
inline MRESULT MRFROMSHORT(SHORT s) { return static_cast<MRESULT>(static_cast<USHORT>(s)); }
inline MRESULT MRFROMP(const void* p) { return reinterpret_cast<MRESULT>(p); }
inline LONG LONGFROMMR(MRESULT r) { return static_cast<LONG>(static_cast<ULONG>(r)); }
inline SHORT SHORT1FROMMR(MRESULT r) { return static_cast<SHORT>(r & 0xffff); }

struct QMSG {
  HWND hwnd;
  ULONG msg;
  MPARAM mp1, mp2;
  ULONG time;
  POINTL ptl;
};

// ---------------------------------------------------------------- special handles
constexpr HWND HWND_DESKTOP = 1;
constexpr HWND HWND_OBJECT = 2;
constexpr HWND HWND_TOP = 3;
constexpr HWND HWND_BOTTOM = 4;
constexpr HINI HINI_USERPROFILE = 0xffffffff;

// ---------------------------------------------------------------- window styles
constexpr ULONG WS_VISIBLE = 0x80000000;
constexpr ULONG WS_DISABLED = 0x40000000;
constexpr ULONG WS_CLIPCHILDREN = 0x20000000;
constexpr ULONG WS_CLIPSIBLINGS = 0x10000000;
constexpr ULONG WS_PARENTCLIP = 0x08000000;
constexpr ULONG WS_SAVEBITS = 0x04000000;
constexpr ULONG WS_SYNCPAINT = 0x02000000;
constexpr ULONG WS_ANIMATE = 0x00400000;
constexpr ULONG WS_GROUP = 0x00010000;
constexpr ULONG WS_TABSTOP = 0x00020000;
constexpr ULONG CS_SIZEREDRAW = 0x00000004;

// Frame creation flags.
constexpr ULONG FCF_TITLEBAR = 0x00000001;
constexpr ULONG FCF_SYSMENU = 0x00000002;
constexpr ULONG FCF_MENU = 0x00000004;
constexpr ULONG FCF_SIZEBORDER = 0x00000008;
constexpr ULONG FCF_MINBUTTON = 0x00000010;
constexpr ULONG FCF_MAXBUTTON = 0x00000020;
constexpr ULONG FCF_MINMAX = FCF_MINBUTTON | FCF_MAXBUTTON;
constexpr ULONG FCF_VERTSCROLL = 0x00000040;
constexpr ULONG FCF_HORZSCROLL = 0x00000080;
constexpr ULONG FCF_DLGBORDER = 0x00000100;
constexpr ULONG FCF_BORDER = 0x00000200;
constexpr ULONG FCF_SHELLPOSITION = 0x00000400;
constexpr ULONG FCF_TASKLIST = 0x00000800;
constexpr ULONG FCF_NOBYTEALIGN = 0x00001000;
constexpr ULONG FCF_NOMOVEWITHOWNER = 0x00002000;
constexpr ULONG FCF_ICON = 0x00004000;
constexpr ULONG FCF_ACCELTABLE = 0x00008000;
constexpr ULONG FCF_SYSMODAL = 0x00010000;
constexpr ULONG FCF_SCREENALIGN = 0x00020000;
constexpr ULONG FCF_MOUSEALIGN = 0x00040000;
constexpr ULONG FCF_AUTOICON = 0x40000000;
constexpr ULONG FCF_STANDARD = 0x0000cc3f;

// WinSetWindowPos flags.
constexpr ULONG SWP_SIZE = 0x0001;
constexpr ULONG SWP_MOVE = 0x0002;
constexpr ULONG SWP_ZORDER = 0x0004;
constexpr ULONG SWP_SHOW = 0x0008;
constexpr ULONG SWP_HIDE = 0x0010;
constexpr ULONG SWP_NOREDRAW = 0x0020;
constexpr ULONG SWP_NOADJUST = 0x0040;
constexpr ULONG SWP_ACTIVATE = 0x0080;
constexpr ULONG SWP_DEACTIVATE = 0x0100;
constexpr ULONG SWP_MINIMIZE = 0x0400;
constexpr ULONG SWP_MAXIMIZE = 0x0800;
constexpr ULONG SWP_RESTORE = 0x1000;

// WinQueryWindow
constexpr LONG QW_NEXT = 0;
constexpr LONG QW_PREV = 1;
constexpr LONG QW_TOP = 2;
constexpr LONG QW_BOTTOM = 3;
constexpr LONG QW_OWNER = 4;
constexpr LONG QW_PARENT = 5;
constexpr LONG QW_FRAMEOWNER = 7;
constexpr LONG QWS_ID = -1;

// Frame control ids.
constexpr ULONG FID_SYSMENU = 0x8002;
constexpr ULONG FID_TITLEBAR = 0x8003;
constexpr ULONG FID_MENU = 0x8005;
constexpr ULONG FID_CLIENT = 0x8008;

// System values.
constexpr LONG SV_CXSCREEN = 20;
constexpr LONG SV_CYSCREEN = 21;

// ---------------------------------------------------------------- control classes
// Class names of the built-in controls (PM's WC_ names are small integers
// written as "#n"; the names here are ours).
#define WC_FRAME "#1"
#define WC_BUTTON "#3"
#define WC_MENU "#4"
#define WC_STATIC "#5"
#define WC_ENTRYFIELD "#6"
#define WC_LISTBOX "#7"
#define WC_MLE "#10"
#define WC_NOTEBOOK "#40"

// Static styles.
constexpr ULONG SS_TEXT = 0x0001;
constexpr ULONG SS_GROUPBOX = 0x0002;
constexpr ULONG SS_ICON = 0x0003;
constexpr ULONG SS_BITMAP = 0x0004;
constexpr ULONG SS_FGNDRECT = 0x0005;
constexpr ULONG SS_HALFTONERECT = 0x0006;
constexpr ULONG SS_BKGNDRECT = 0x0007;
constexpr ULONG SS_FGNDFRAME = 0x0008;
constexpr ULONG SS_AUTOSIZE = 0x0040;
constexpr ULONG DT_LEFT = 0x0000;
constexpr ULONG DT_CENTER = 0x0100;
constexpr ULONG DT_RIGHT = 0x0200;
constexpr ULONG DT_TOP = 0x0000;
constexpr ULONG DT_VCENTER = 0x0400;
constexpr ULONG DT_BOTTOM = 0x0800;
constexpr ULONG DT_WORDBREAK = 0x4000;
constexpr ULONG DT_MNEMONIC = 0x2000;
constexpr ULONG SM_SETHANDLE = 0x0100;  // mp1 = HBITMAP for SS_BITMAP
constexpr ULONG SM_QUERYHANDLE = 0x0101;

// Button styles, messages, notifications.
constexpr ULONG BS_PUSHBUTTON = 0;
constexpr ULONG BS_CHECKBOX = 1;
constexpr ULONG BS_AUTOCHECKBOX = 2;
constexpr ULONG BS_RADIOBUTTON = 3;
constexpr ULONG BS_AUTORADIOBUTTON = 4;
constexpr ULONG BS_3STATE = 5;
constexpr ULONG BS_AUTO3STATE = 6;
constexpr ULONG BS_USERBUTTON = 7;
constexpr ULONG BS_PRIMARYSTYLES = 0x000f;
constexpr ULONG BS_BITMAP = 0x0040;   // text is "#id" of a resource bitmap
constexpr ULONG BS_ICON = 0x0080;
constexpr ULONG BS_HELP = 0x0100;
constexpr ULONG BS_SYSCOMMAND = 0x0200;
constexpr ULONG BS_DEFAULT = 0x0400;
constexpr ULONG BS_NOPOINTERFOCUS = 0x0800;
constexpr ULONG BS_NOBORDER = 0x1000;
constexpr ULONG BS_NOCURSORSELECT = 0x2000;
constexpr ULONG BS_AUTOSIZE = 0x4000;
constexpr ULONG BM_CLICK = 0x0120;
constexpr ULONG BM_QUERYCHECKINDEX = 0x0121;
constexpr ULONG BM_QUERYHILITE = 0x0122;
constexpr ULONG BM_SETHILITE = 0x0123;  // mp1 = TRUE pressed look, FALSE normal
constexpr ULONG BM_QUERYCHECK = 0x0124;
constexpr ULONG BM_SETCHECK = 0x0125;   // mp1 = 0, 1 (2 indeterminate)
constexpr ULONG BM_SETDEFAULT = 0x0126;
constexpr USHORT BN_CLICKED = 1;
constexpr USHORT BN_DBLCLICKED = 2;

// Entry field.
constexpr ULONG ES_LEFT = 0x0000;
constexpr ULONG ES_CENTER = 0x0001;
constexpr ULONG ES_RIGHT = 0x0002;
constexpr ULONG ES_AUTOSCROLL = 0x0004;
constexpr ULONG ES_MARGIN = 0x0008;
constexpr ULONG ES_AUTOTAB = 0x0010;
constexpr ULONG ES_READONLY = 0x0020;
constexpr ULONG ES_COMMAND = 0x0040;
constexpr ULONG ES_UNREADABLE = 0x0080;  // masked input (passwords)
constexpr ULONG ES_AUTOSIZE = 0x0200;
constexpr ULONG EM_QUERYCHANGED = 0x0140;
constexpr ULONG EM_QUERYSEL = 0x0141;
constexpr ULONG EM_SETSEL = 0x0142;
constexpr ULONG EM_SETTEXTLIMIT = 0x0143;  // mp1 = limit in characters
constexpr ULONG EM_CUT = 0x0144;
constexpr ULONG EM_COPY = 0x0145;
constexpr ULONG EM_CLEAR = 0x0146;
constexpr ULONG EM_PASTE = 0x0147;
constexpr ULONG EM_SETREADONLY = 0x014b;
constexpr USHORT EN_SETFOCUS = 0x0001;
constexpr USHORT EN_KILLFOCUS = 0x0002;
constexpr USHORT EN_CHANGE = 0x0004;

// List box.
constexpr ULONG LS_MULTIPLESEL = 0x0001;
constexpr ULONG LS_OWNERDRAW = 0x0002;
constexpr ULONG LS_NOADJUSTPOS = 0x0004;
constexpr ULONG LS_HORZSCROLL = 0x0008;
constexpr ULONG LS_EXTENDEDSEL = 0x0010;
constexpr SHORT LIT_END = -1;
constexpr SHORT LIT_SORTASCENDING = -2;
constexpr SHORT LIT_SORTDESCENDING = -3;
constexpr SHORT LIT_NONE = -1;
constexpr SHORT LIT_FIRST = -1;
constexpr SHORT LIT_MEMERROR = -2;
constexpr SHORT LIT_ERROR = -3;
constexpr ULONG LM_QUERYITEMCOUNT = 0x0160;
constexpr ULONG LM_INSERTITEM = 0x0161;       // mp1 = index or LIT_, mp2 = text; result index
constexpr ULONG LM_SETTOPINDEX = 0x0162;
constexpr ULONG LM_DELETEITEM = 0x0163;       // mp1 = index; result remaining count
constexpr ULONG LM_SELECTITEM = 0x0164;       // mp1 = index (LIT_NONE: deselect all), mp2 = TRUE/FALSE
constexpr ULONG LM_QUERYSELECTION = 0x0165;   // mp1 = LIT_FIRST or previous index; result index or LIT_NONE
constexpr ULONG LM_SETITEMTEXT = 0x0166;      // mp1 = index, mp2 = text
constexpr ULONG LM_QUERYITEMTEXTLENGTH = 0x0167;
constexpr ULONG LM_QUERYITEMTEXT = 0x0168;    // mp1 = MPFROM2SHORT(index, bufsize), mp2 = buffer; result length
constexpr ULONG LM_SETITEMHANDLE = 0x0169;
constexpr ULONG LM_QUERYITEMHANDLE = 0x016a;
constexpr ULONG LM_SEARCHSTRING = 0x016b;     // mp1 = MPFROM2SHORT(LSS_, start or LIT_FIRST), mp2 = text
constexpr ULONG LM_SETITEMHEIGHT = 0x016c;
constexpr ULONG LM_QUERYTOPINDEX = 0x016d;
constexpr ULONG LM_DELETEALL = 0x016e;
constexpr ULONG LM_INSERTMULTITEMS = 0x016f;  // mp1 = LBOXINFO*, mp2 = const char* const* texts; result count inserted
constexpr ULONG LM_SETITEMWIDTH = 0x0660;
constexpr USHORT LSS_SUBSTRING = 0x0001;
constexpr USHORT LSS_PREFIX = 0x0002;
constexpr USHORT LSS_CASESENSITIVE = 0x0004;
struct LBOXINFO {
  LONG lItemIndex;  // index or LIT_ (insertion place)
  ULONG ulItemCount;
  ULONG reserved;
  ULONG reserved2;
};
constexpr USHORT LN_SELECT = 1;
constexpr USHORT LN_SETFOCUS = 2;
constexpr USHORT LN_KILLFOCUS = 3;
constexpr USHORT LN_SCROLL = 4;
constexpr USHORT LN_ENTER = 5;  // double click or Enter; WM_CONTROL mp1 = MPFROM2SHORT(id, LN_ENTER), mp2 = HWND

// Multi-line edit.
constexpr ULONG MLS_WORDWRAP = 0x0001;
constexpr ULONG MLS_BORDER = 0x0002;
constexpr ULONG MLS_VSCROLL = 0x0004;
constexpr ULONG MLS_HSCROLL = 0x0008;
constexpr ULONG MLS_READONLY = 0x0010;
constexpr ULONG MLS_IGNORETAB = 0x0020;
constexpr ULONG MLS_DISABLEUNDO = 0x0040;
constexpr ULONG MLM_SETTEXTLIMIT = 0x01b0;
constexpr ULONG MLM_QUERYTEXTLIMIT = 0x01b1;
constexpr ULONG MLM_SETFORMATRECT = 0x01b2;
constexpr ULONG MLM_SETWRAP = 0x01b7;
constexpr ULONG MLM_QUERYWRAP = 0x01b8;
constexpr ULONG MLM_SETREADONLY = 0x01bb;
constexpr ULONG MLM_QUERYREADONLY = 0x01bc;
constexpr ULONG MLM_QUERYCHANGED = 0x01bd;
constexpr ULONG MLM_SETCHANGED = 0x01be;
constexpr ULONG MLM_QUERYLINECOUNT = 0x01c0;
constexpr ULONG MLM_QUERYTEXTLENGTH = 0x01c4;
constexpr ULONG MLM_QUERYFORMATTEXTLENGTH = 0x01c5;
constexpr ULONG MLM_SETIMPORTEXPORT = 0x01c6;  // mp1 = buffer, mp2 = size
constexpr ULONG MLM_IMPORT = 0x01c7;           // mp1 = IPT* insertion point (in/out), mp2 = byte count; text uses CR LF
constexpr ULONG MLM_EXPORT = 0x01c8;           // mp1 = IPT* start (in/out), mp2 = ULONG* count (in/out)
constexpr ULONG MLM_DELETE = 0x01ca;
constexpr ULONG MLM_FORMAT = 0x01cb;
constexpr ULONG MLM_SETSEL = 0x01ce;           // mp1 = anchor, mp2 = cursor
constexpr ULONG MLM_QUERYSEL = 0x01cf;         // mp1 = MLFQS_; result offset
constexpr ULONG MLM_QUERYSELTEXT = 0x01d0;
constexpr ULONG MLM_INSERT = 0x01d4;           // mp1 = text (replaces the selection)
constexpr ULONG MLM_RESETUNDO = 0x01d5;
constexpr ULONG MLM_DISABLEREFRESH = 0x01d8;
constexpr ULONG MLM_ENABLEREFRESH = 0x01d9;
constexpr ULONG MLM_CUT = 0x01e0;
constexpr ULONG MLM_COPY = 0x01e1;
constexpr ULONG MLM_PASTE = 0x01e2;
constexpr ULONG MLM_CLEAR = 0x01e3;
constexpr ULONG MLM_UNDO = 0x01e4;
// Our own: a position the control keeps in step with the edits made before
// it (text inserted or deleted ahead of it moves it along).
constexpr ULONG MLM_SETINSERTMARK = 0x01f0;    // mp1 = IPT
constexpr ULONG MLM_QUERYINSERTMARK = 0x01f1;  // result IPT
// Scrolls the view one page down; FALSE (nothing moved) when its end is
// already in sight. Both parameters 0.
constexpr ULONG MLM_PAGEDOWN = 0x01f2;
constexpr ULONG MLFIE_CFTEXT = 0;
constexpr ULONG MLFIE_NOTRANS = 1;
constexpr ULONG MLFQS_MINMAXSEL = 0;
constexpr ULONG MLFQS_MINSEL = 1;
constexpr ULONG MLFQS_MAXSEL = 2;
constexpr ULONG MLFQS_ANCHORSEL = 3;
constexpr ULONG MLFQS_CURSORSEL = 4;
using IPT = LONG;
constexpr USHORT MLN_CHANGE = 0x0004;

// Notebook.
constexpr ULONG BKS_BACKPAGESBR = 0x0001;
constexpr ULONG BKS_MAJORTABRIGHT = 0x0040;
constexpr ULONG BKS_MAJORTABTOP = 0x0100;
constexpr ULONG BKS_STATUSTEXTCENTER = 0x1000;
constexpr ULONG BKS_TABBEDDIALOG = 0x0800;
constexpr USHORT BKA_MAJOR = 0x0040;
constexpr USHORT BKA_MINOR = 0x0080;
constexpr USHORT BKA_STATUSTEXTON = 0x0001;
constexpr USHORT BKA_AUTOPAGESIZE = 0x0100;
constexpr USHORT BKA_FIRST = 0x0004;
constexpr USHORT BKA_LAST = 0x0002;
constexpr USHORT BKA_NEXT = 0x0008;
constexpr USHORT BKA_PREV = 0x0010;
constexpr USHORT BKA_TOP = 0x0020;
constexpr ULONG BKM_INSERTPAGE = 0x0353;          // mp1 = page id to insert near, mp2 = MPFROM2SHORT(BKA_ style, BKA_ order); result page id
constexpr ULONG BKM_DELETEPAGE = 0x0354;
constexpr ULONG BKM_TURNTOPAGE = 0x0355;          // mp1 = page id
constexpr ULONG BKM_QUERYPAGEID = 0x0356;         // mp1 = page id, mp2 = MPFROM2SHORT(BKA_ order, 0)
constexpr ULONG BKM_QUERYPAGECOUNT = 0x0357;
constexpr ULONG BKM_SETPAGEWINDOWHWND = 0x0359;   // mp1 = page id, mp2 = page window
constexpr ULONG BKM_QUERYPAGEWINDOWHWND = 0x035a;
constexpr ULONG BKM_SETTABTEXT = 0x035b;          // mp1 = page id, mp2 = text
constexpr ULONG BKM_SETSTATUSLINETEXT = 0x035c;   // mp1 = page id, mp2 = text
constexpr ULONG BKM_SETDIMENSIONS = 0x035d;        // mp1 = MPFROM2SHORT(width, height), mp2 = BKA_MAJORTAB / BKA_MINORTAB / BKA_PAGEBUTTON
constexpr ULONG BKM_SETPAGEDATA = 0x035e;         // mp1 = page id, mp2 = the program's value for the page
constexpr ULONG BKM_QUERYPAGEDATA = 0x035f;       // mp1 = page id; result the value
constexpr ULONG BKM_SETNOTEBOOKCOLORS = 0x0360;   // mp1 = colour index, mp2 = BKA_BACKGROUNDPAGECOLORINDEX
constexpr USHORT BKA_MAJORTAB = 0x0001;
constexpr USHORT BKA_MINORTAB = 0x0002;
constexpr USHORT BKA_PAGEBUTTON = 0x0003;
constexpr ULONG BKA_BACKGROUNDPAGECOLORINDEX = 0x0001;
constexpr USHORT BKN_PAGESELECTED = 130;  // WM_CONTROL mp2 = PAGESELECTNOTIFY*
struct PAGESELECTNOTIFY {
  HWND hwndBook;
  ULONG ulPageIdCur;
  ULONG ulPageIdNew;
};

// Menu.
constexpr ULONG MIT_END = 0xffff;
constexpr ULONG MM_INSERTITEM = 0x0180;
constexpr ULONG MM_SETITEMATTR = 0x0192;
constexpr ULONG MM_QUERYITEMATTR = 0x0193;
constexpr ULONG MM_SETITEMTEXT = 0x018e;
constexpr ULONG MM_ENABLEITEM = 0x01a0;  // mp1 = id, mp2 = TRUE/FALSE (our own short form)
constexpr ULONG MM_CHECKITEM = 0x01a1;   // mp1 = id, mp2 = TRUE/FALSE (our own short form)
constexpr ULONG MIA_CHECKED = 0x2000;
constexpr ULONG MIA_DISABLED = 0x4000;
// WinPopupMenu
constexpr ULONG PU_POSITIONONITEM = 0x0001;
constexpr ULONG PU_HCONSTRAIN = 0x0002;
constexpr ULONG PU_VCONSTRAIN = 0x0004;
constexpr ULONG PU_NONE = 0x0000;
constexpr ULONG PU_MOUSEBUTTON1DOWN = 0x0008;
constexpr ULONG PU_MOUSEBUTTON1 = 0x0040;
constexpr ULONG PU_MOUSEBUTTON2 = 0x0080;
constexpr ULONG PU_MOUSEBUTTON3 = 0x0100;
constexpr ULONG PU_KEYBOARD = 0x0200;

// Message boxes.
constexpr ULONG MB_OK = 0x0000;
constexpr ULONG MB_OKCANCEL = 0x0001;
constexpr ULONG MB_YESNO = 0x0004;
constexpr ULONG MB_YESNOCANCEL = 0x0005;
constexpr ULONG MB_ICONQUESTION = 0x0010;
constexpr ULONG MB_WARNING = 0x0020;
constexpr ULONG MB_ICONEXCLAMATION = 0x0020;
constexpr ULONG MB_INFORMATION = 0x0030;
constexpr ULONG MB_ICONHAND = 0x0040;
constexpr ULONG MB_ERROR = 0x0040;
constexpr ULONG MB_MOVEABLE = 0x4000;
constexpr ULONG MB_APPLMODAL = 0x0000;
constexpr ULONG MBID_OK = 1;
constexpr ULONG MBID_CANCEL = 2;
constexpr ULONG MBID_YES = 6;
constexpr ULONG MBID_NO = 7;
constexpr ULONG MBID_ERROR = 0xffff;

// Dialog ids.
constexpr ULONG DID_OK = 1;
constexpr ULONG DID_CANCEL = 2;
constexpr ULONG DID_ERROR = 0xffff;

// File dialog.
constexpr ULONG FDS_CENTER = 0x00000001;
constexpr ULONG FDS_ENABLEFILELB = 0x00000004;
constexpr ULONG FDS_OPEN_DIALOG = 0x00000100;
constexpr ULONG FDS_SAVEAS_DIALOG = 0x00000200;
struct FILEDLG {
  ULONG cbSize = sizeof(FILEDLG);
  ULONG fl = 0;
  ULONG ulUser = 0;
  LONG lReturn = 0;        // DID_OK or DID_CANCEL
  LONG lSRC = 0;
  PCSZ pszTitle = nullptr;
  PCSZ pszOKButton = nullptr;
  char szFullFile[CCHMAXPATH] = {};  // in: initial name; out: full path
};

// ---------------------------------------------------------------- colours
constexpr LONG CLR_ERROR = -255;
constexpr LONG CLR_DEFAULT = -3;
constexpr LONG CLR_WHITE = -2;
constexpr LONG CLR_BLACK = -1;
constexpr LONG CLR_BACKGROUND = 0;
constexpr LONG CLR_BLUE = 1;
constexpr LONG CLR_RED = 2;
constexpr LONG CLR_PINK = 3;
constexpr LONG CLR_GREEN = 4;
constexpr LONG CLR_CYAN = 5;
constexpr LONG CLR_YELLOW = 6;
constexpr LONG CLR_NEUTRAL = 7;
constexpr LONG CLR_DARKGRAY = 8;
constexpr LONG CLR_DARKBLUE = 9;
constexpr LONG CLR_DARKRED = 10;
constexpr LONG CLR_DARKPINK = 11;
constexpr LONG CLR_DARKGREEN = 12;
constexpr LONG CLR_DARKCYAN = 13;
constexpr LONG CLR_BROWN = 14;
constexpr LONG CLR_PALEGRAY = 15;
// System colours the controls resolve from the desktop's palette.
constexpr LONG SYSCLR_FIELDBACKGROUND = -42;
// The RGB value (0xRRGGBB) the layer draws for a colour index.
ULONG ColorIndexToRgb(LONG colorIndex);

// Presentation parameters.
constexpr ULONG PP_FOREGROUNDCOLOR = 1;
constexpr ULONG PP_FOREGROUNDCOLORINDEX = 2;
constexpr ULONG PP_BACKGROUNDCOLOR = 3;
constexpr ULONG PP_BACKGROUNDCOLORINDEX = 4;
constexpr ULONG PP_FONTNAMESIZE = 15;  // "11.System VIO": size, '.', face name

// GpiBox
constexpr LONG DRO_FILL = 1;
constexpr LONG DRO_OUTLINE = 2;
constexpr LONG DRO_OUTLINEFILL = 3;
constexpr LONG ROP_SRCCOPY = 0x00cc;
constexpr ULONG DBM_NORMAL = 0x0000;
constexpr ULONG DBM_STRETCH = 0x0004;

// ---------------------------------------------------------------- functions
// Anchor blocks and queues. A worker registers before window calls and
// releases both before it ends (an RAII guard is in pmthread.h).
HAB WinInitialize(ULONG options);
BOOL WinTerminate(HAB hab);
HMQ WinCreateMsgQueue(HAB hab, LONG queueSize);
BOOL WinDestroyMsgQueue(HMQ hmq);

// Classes and windows.
BOOL WinRegisterClass(HAB hab, PCSZ className, PFNWP proc, ULONG classStyle, ULONG windowWords);
HWND WinCreateStdWindow(HWND parent, ULONG frameStyle, ULONG* createFlags, PCSZ clientClass,
                        PCSZ title, ULONG clientStyle, HMODULE resources, ULONG resourceId,
                        HWND* clientOut);
HWND WinCreateWindow(HWND parent, PCSZ className, PCSZ text, ULONG style, LONG x, LONG y,
                     LONG cx, LONG cy, HWND owner, HWND insertBehind, ULONG id,
                     void* controlData, void* presParams);
BOOL WinDestroyWindow(HWND hwnd);
BOOL WinIsWindow(HAB hab, HWND hwnd);
HWND WinWindowFromID(HWND parent, ULONG id);
HWND WinQueryWindow(HWND hwnd, LONG cmd);
USHORT WinQueryWindowUShort(HWND hwnd, LONG index);  // QWS_ID
HWND WinQueryActiveWindow(HWND desktop);
LONG WinQuerySysValue(HWND desktop, LONG index);

// Messages.
BOOL WinGetMsg(HAB hab, QMSG* msg, HWND filter, ULONG first, ULONG last);
MRESULT WinDispatchMsg(HAB hab, QMSG* msg);
BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT WinDefDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT WinSendDlgItemMsg(HWND dlg, ULONG id, ULONG msg, MPARAM mp1, MPARAM mp2);

// Text.
BOOL WinSetWindowText(HWND hwnd, PCSZ text);
// Sets the text as WinSetWindowText does, without waiting for the window's
// thread: the text is copied and set in turn with the caller's other posted
// and sent messages. For progress texts a worker need not wait on.
BOOL WinPostWindowText(HWND hwnd, PCSZ text);
LONG WinQueryWindowText(HWND hwnd, LONG bufferSize, char* buffer);
LONG WinQueryWindowTextLength(HWND hwnd);
BOOL WinSetDlgItemText(HWND dlg, ULONG id, PCSZ text);
ULONG WinQueryDlgItemText(HWND dlg, ULONG id, LONG bufferSize, char* buffer);
LONG WinLoadString(HAB hab, HMODULE module, ULONG id, LONG bufferSize, char* buffer);

// Position and visibility (PM coordinates).
BOOL WinSetWindowPos(HWND hwnd, HWND insertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG flags);
BOOL WinQueryWindowPos(HWND hwnd, SWP* swp);
BOOL WinQueryWindowRect(HWND hwnd, RECTL* rect);  // the window's own area, origin 0, 0
BOOL WinShowWindow(HWND hwnd, BOOL show);
BOOL WinIsWindowVisible(HWND hwnd);
BOOL WinEnableWindow(HWND hwnd, BOOL enable);
BOOL WinIsWindowEnabled(HWND hwnd);
BOOL WinEnableWindowUpdate(HWND hwnd, BOOL enable);
BOOL WinInvalidateRect(HWND hwnd, const RECTL* rect, BOOL includeChildren);
BOOL WinUpdateWindow(HWND hwnd);
BOOL WinSetFocus(HWND desktop, HWND hwnd);
HWND WinQueryFocus(HWND desktop);
BOOL WinPtInRect(HAB hab, const RECTL* rect, const POINTL* point);
BOOL WinMapWindowPoints(HWND from, HWND to, POINTL* points, LONG count);

// Presentation parameters, fonts and colours.
BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG size, const void* value);
// The text shown while the pointer rests on the window, as desktop programs
// show a button's hint; an empty text shows none.
BOOL WinSetToolTip(HWND hwnd, PCSZ text);
ULONG WinQueryPresParam(HWND hwnd, ULONG id1, ULONG id2, ULONG* foundId, ULONG size,
                        void* value, ULONG options);
BOOL WinStoreWindowPos(PCSZ app, PCSZ key, HWND hwnd);   // fonts and colours of hwnd and its children
BOOL WinRestoreWindowPos(PCSZ app, PCSZ key, HWND hwnd);

// Profile: kept in one file under the user's XDG config directory.
BOOL PrfQueryProfileData(HINI ini, PCSZ app, PCSZ key, void* buffer, ULONG* size);
BOOL PrfQueryProfileSize(HINI ini, PCSZ app, PCSZ key, ULONG* size);
BOOL PrfWriteProfileData(HINI ini, PCSZ app, PCSZ key, const void* data, ULONG size);

// Menus and accelerators (templates from the registered resources).
// Loaded for a top-level dialog the menu becomes its menu bar (id FID_MENU),
// the dialog growing by the bar's height above its controls; loaded for any
// other owner it is a pop-up menu.
HWND WinLoadMenu(HWND owner, HMODULE module, ULONG id);
BOOL WinPopupMenu(HWND parent, HWND owner, HWND menu, LONG x, LONG y, LONG itemId, ULONG options);

// Dialogs and message boxes.
HWND WinLoadDlg(HWND parent, HWND owner, PFNWP dlgProc, HMODULE module, ULONG id, void* createParams);
ULONG WinProcessDlg(HWND dlg);
ULONG WinDlgBox(HWND parent, HWND owner, PFNWP dlgProc, HMODULE module, ULONG id, void* createParams);
BOOL WinDismissDlg(HWND dlg, ULONG result);
ULONG WinMessageBox(HWND parent, HWND owner, PCSZ text, PCSZ caption, ULONG windowId, ULONG style);
HWND WinFileDlg(HWND parent, HWND owner, FILEDLG* fileDlg);
// Check box and radio helpers over BM_QUERYCHECK / BM_SETCHECK.
inline ULONG WinQueryButtonCheckstate(HWND dlg, ULONG id) {
  return static_cast<ULONG>(WinSendDlgItemMsg(dlg, id, BM_QUERYCHECK, 0, 0));
}
inline BOOL WinCheckButton(HWND dlg, ULONG id, ULONG state) {
  return static_cast<BOOL>(WinSendDlgItemMsg(dlg, id, BM_SETCHECK, state, 0));
}

// Drawing. A presentation space draws in PM coordinates into the window's
// backing image, which the screen shows until the next WM_PAINT.
HPS WinGetPS(HWND hwnd);
BOOL WinReleasePS(HPS hps);
HPS WinBeginPaint(HWND hwnd, HPS hps, RECTL* updateRect);
BOOL WinEndPaint(HPS hps);
BOOL GpiSetColor(HPS hps, LONG colorIndex);
BOOL GpiMove(HPS hps, const POINTL* point);
LONG GpiBox(HPS hps, LONG control, const POINTL* corner, LONG hRound, LONG vRound);
BOOL WinFillRect(HPS hps, const RECTL* rect, LONG colorIndex);
HBITMAP GpiLoadBitmap(HPS hps, HMODULE module, ULONG id, LONG cx, LONG cy);
BOOL GpiDeleteBitmap(HBITMAP bitmap);
BOOL WinDrawBitmap(HPS hps, HBITMAP bitmap, const RECTL* source, const POINTL* dest,
                   LONG foreground, LONG background, ULONG flags);
// Text measurement in the font of the presentation space's window.
struct FONTMETRICS {
  LONG lMaxAscender;
  LONG lMaxDescender;
  LONG lMaxBaselineExt;  // ascender + descender: the height of a line of text
  LONG lAveCharWidth;
  LONG lMaxCharInc;
};
BOOL GpiQueryFontMetrics(HPS hps, LONG size, FONTMETRICS* metrics);
// The corners of the box around `text` (count bytes) relative to its start
// on the baseline, and at TXTBOX_CONCAT where the next text would begin (its
// advance width in x).
constexpr LONG TXTBOX_TOPLEFT = 0;
constexpr LONG TXTBOX_BOTTOMLEFT = 1;
constexpr LONG TXTBOX_TOPRIGHT = 2;
constexpr LONG TXTBOX_BOTTOMRIGHT = 3;
constexpr LONG TXTBOX_CONCAT = 4;
constexpr LONG TXTBOX_COUNT = 5;
BOOL GpiQueryTextBox(HPS hps, LONG count, const char* text, LONG points, POINTL* box);
// Reads back one drawn pixel of a window (0xRRGGBB), PM coordinates; for tests.
ULONG PmQueryPixel(HWND hwnd, LONG x, LONG y);
