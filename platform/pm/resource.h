// Resource templates: menus, accelerator tables, dialogs, strings, bitmaps.
// The program's resources (resources/) are tables of these, registered with
// the layer once at start-up; WinLoadMenu, WinLoadDlg, WinLoadString,
// GpiLoadBitmap and the frame's FCF_MENU / FCF_ACCELTABLE / FCF_ICON look them
// up by id.
#pragma once
#include "platform/types.h"
#include <cstdint>
#include <vector>

// A menu item. Text uses "~" before the mnemonic letter and "\t" before an
// accelerator hint; a separator has MIS_SEPARATOR; a submenu lists its items.
constexpr ULONG MIS_TEXT = 0x0001;
constexpr ULONG MIS_SUBMENU = 0x0010;
constexpr ULONG MIS_SEPARATOR = 0x0004;
struct MenuItemTemplate {
  ULONG id;
  const char* text;
  ULONG style = MIS_TEXT;
  ULONG attributes = 0;  // MIA_CHECKED, MIA_DISABLED
  std::vector<MenuItemTemplate> items = {};
};
struct MenuTemplate {
  ULONG id;
  std::vector<MenuItemTemplate> items;
};

// Accelerators: a key with modifiers, giving a command id as WM_COMMAND.
constexpr USHORT AF_CHAR = 0x0001;
constexpr USHORT AF_VIRTUALKEY = 0x0002;
constexpr USHORT AF_SHIFT = 0x0008;
constexpr USHORT AF_CONTROL = 0x0010;
constexpr USHORT AF_ALT = 0x0020;
// Virtual keys (AF_VIRTUALKEY).
constexpr USHORT VK_BACKSPACE = 0x05;
constexpr USHORT VK_TAB = 0x06;
constexpr USHORT VK_ENTER = 0x08;
constexpr USHORT VK_ESC = 0x0f;
constexpr USHORT VK_SPACE = 0x10;
constexpr USHORT VK_PAGEUP = 0x11;
constexpr USHORT VK_PAGEDOWN = 0x12;
constexpr USHORT VK_END = 0x13;
constexpr USHORT VK_HOME = 0x14;
constexpr USHORT VK_LEFT = 0x15;
constexpr USHORT VK_UP = 0x16;
constexpr USHORT VK_RIGHT = 0x17;
constexpr USHORT VK_DOWN = 0x18;
constexpr USHORT VK_INSERT = 0x1a;
constexpr USHORT VK_DELETE = 0x1b;
constexpr USHORT VK_F1 = 0x20;  // VK_F1 + n - 1 for Fn
struct AccelEntry {
  USHORT flags;  // AF_CHAR or AF_VIRTUALKEY, with AF_SHIFT / AF_CONTROL / AF_ALT
  USHORT key;    // a character ('d', '.', 'P') or a VK_ value
  USHORT command;
};
struct AccelTable {
  ULONG id;
  std::vector<AccelEntry> entries;
};

// A dialog: its frame and its controls. Rectangles are PM coordinates in
// pixels relative to the dialog's client area (origin lower left).
struct DialogControl {
  const char* className;  // WC_BUTTON, WC_STATIC, WC_ENTRYFIELD, WC_LISTBOX, WC_MLE, WC_NOTEBOOK
  ULONG id;
  const char* text;       // "#n" names a bitmap resource for BS_BITMAP / SS_BITMAP
  ULONG style;            // WS_ and class styles
  LONG x, y, cx, cy;
  const char* font = nullptr;  // PP_FONTNAMESIZE, e.g. "11.System VIO"
};
struct DialogTemplate {
  ULONG id;
  const char* title;
  LONG cx, cy;            // client size in pixels
  ULONG style = 0;        // FCF_ flags of the dialog frame
  std::vector<DialogControl> controls;
};

struct StringResource {
  ULONG id;
  const char* text;
};

// A bitmap is drawn by a function into an image of the given size, 32-bit
// 0xAARRGGBB pixels, row 0 at the top.
using BitmapPainter = void (*)(std::uint32_t* pixels, LONG cx, LONG cy);
struct BitmapResource {
  ULONG id;
  LONG cx, cy;
  BitmapPainter paint;
};

struct ResourceSet {
  std::vector<MenuTemplate> menus = {};
  std::vector<AccelTable> accelTables = {};
  std::vector<DialogTemplate> dialogs = {};
  std::vector<StringResource> strings = {};
  std::vector<BitmapResource> bitmaps = {};  // icons are bitmaps too, by their id
};

// Adds `set` to the resources the layer knows (the set must outlive its use;
// later registrations of the same id replace earlier ones).
void PmRegisterResources(const ResourceSet* set);
const MenuTemplate* PmFindMenu(ULONG id);
const AccelTable* PmFindAccelTable(ULONG id);
const DialogTemplate* PmFindDialog(ULONG id);
