// Resource ids: menus, accelerator tables, strings, dialog templates, bitmaps
// and icons. Control ids of each dialog live in that dialog's own header.
#pragma once
#include "platform/types.h"

// Menus.
constexpr ULONG MENU_MAIN = 100;             // the frame's menu bar
constexpr ULONG MENU_POPUP_KILL_LIST = 910;
constexpr ULONG MENU_POPUP_ALL_GROUPS = 3010;
constexpr ULONG MENU_POPUP_ARTICLE_LIST = 3011;
constexpr ULONG MENU_POPUP_SUBSCRIBED = 3012;
constexpr ULONG MENU_POPUP_DECODE_QUEUE = 3013;
constexpr ULONG MENU_COMPOSE = 2136;         // the compose window's menu bar

// Accelerator tables.
constexpr ULONG ACCEL_MAIN = 100;

// Strings.
constexpr ULONG STR_TITLE = 1;               // frame title and window class name

// Dialog templates. The login dialog (2140) is DLG_LOGIN in resources/login_ids.h.
constexpr ULONG DLG_FILE_EXISTS = 900;
constexpr ULONG DLG_HEADER_VIEW = 1016;
constexpr ULONG DLG_ADD_KILL_PATTERN = 1070;
constexpr ULONG DLG_FIND_GROUP = 1100;
constexpr ULONG DLG_FIND_MESSAGE = 1120;
constexpr ULONG DLG_ABOUT = 2000;
constexpr ULONG DLG_COMPOSE = 2100;
constexpr ULONG DLG_EDIT_USERS = 2150;
constexpr ULONG DLG_ADD_USER = 2160;
constexpr ULONG DLG_SETTINGS = 2300;
constexpr ULONG DLG_SETTINGS_NETWORK = 2401;
constexpr ULONG DLG_SETTINGS_USER = 2500;
constexpr ULONG DLG_SETTINGS_PREFERENCES = 2600;
constexpr ULONG DLG_SETTINGS_VIEWERS = 2700;

// Icons (kept with the bitmaps, by id).
constexpr ULONG ICON_MAIN = 100;             // the frame's icon
constexpr ULONG ICON_ABOUT_LEFT = 120;
constexpr ULONG ICON_ABOUT_RIGHT = 121;

// Toolbar bitmaps.
constexpr ULONG BMP_REPLY = 101;
constexpr ULONG BMP_ADD_TO_DECODE = 102;
constexpr ULONG BMP_COPY_TO_CLIPBOARD = 103;
constexpr ULONG BMP_PRINT = 104;
constexpr ULONG BMP_SAVE = 105;
constexpr ULONG BMP_SETTINGS = 106;
constexpr ULONG BMP_NEW_MESSAGE = 108;
constexpr ULONG BMP_HELP = 109;
constexpr ULONG BMP_QUIT = 110;
constexpr ULONG BMP_MARK_READ = 127;
constexpr ULONG BMP_MARK_UNREAD = 128;
constexpr ULONG BMP_MARK_ALL_READ = 129;
constexpr ULONG BMP_MARK_ALL_UNREAD = 130;
constexpr ULONG BMP_ZOOM_MODE = 133;
constexpr ULONG BMP_NORMAL_MODE = 134;
constexpr ULONG BMP_GO_TO_URL = 204;

// Bitmap buttons of the compose window.
constexpr ULONG BMP_COMPOSE_CLEAR = 123;
constexpr ULONG BMP_COMPOSE_CUT = 124;
constexpr ULONG BMP_COMPOSE_PASTE = 126;
constexpr ULONG BMP_COMPOSE_COPY = 131;
constexpr ULONG BMP_COMPOSE_ATTACH = 132;

// The decode picture's frames: BMP_DECODE_FRAME_FIRST + n for frame n.
constexpr ULONG BMP_DECODE_FRAME_FIRST = 180;
constexpr int DECODE_FRAME_COUNT = 21;
constexpr ULONG BMP_DECODE_FRAME_LAST = BMP_DECODE_FRAME_FIRST + DECODE_FRAME_COUNT - 1;
constexpr LONG DECODE_FRAME_CX = 128;
constexpr LONG DECODE_FRAME_CY = 64;

// Toolbar buttons are square bitmaps of this size.
constexpr LONG TOOLBAR_BITMAP_SIZE = 32;
