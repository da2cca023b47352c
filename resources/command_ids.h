// Command ids: what MainWindow receives as WM_COMMAND from the menu bar, the
// accelerators, the toolbar, the panel titles, the zoom tabs, the decode panel
// buttons and the pop-up menus. The values are fixed: saved window state and
// the resource tables refer to them.
#pragma once
#include "platform/types.h"

// Layout: zoom mode and the three panel title buttons.
constexpr ULONG CMD_ZOOM_ON = 133;
constexpr ULONG CMD_ZOOM_OFF = 134;
constexpr ULONG CMD_TOGGLE_LOWER_PANE = 150;     // "Current Message" / "UUDecoding Queue"
constexpr ULONG CMD_TOGGLE_ARTICLE_PANEL = 152;  // "Article List" / "Kill File"
constexpr ULONG CMD_TOGGLE_GROUPS_PANEL = 154;   // "Subscribed Newsgroups" / "All Newsgroups"

// Toolbar buttons. Most do what a menu command does; the comment names it.
constexpr ULONG CMD_TB_REPLY = 160;            // as CMD_REPLY
constexpr ULONG CMD_TB_PRINT = 161;            // as CMD_PRINT
constexpr ULONG CMD_TB_ADD_TO_DECODE = 162;    // as CMD_ADD_TO_DECODE_QUEUE
constexpr ULONG CMD_TB_SAVE = 163;             // as CMD_SAVE
constexpr ULONG CMD_COPY_TO_CLIPBOARD = 164;   // ArticleView's selection to the clipboard
constexpr ULONG CMD_TB_SETTINGS = 167;         // as CMD_SETTINGS
constexpr ULONG CMD_TB_NEW_MESSAGE = 168;      // as CMD_POST
constexpr ULONG CMD_TB_HELP = 169;             // no action
constexpr ULONG CMD_TB_QUIT = 170;             // as CMD_EXIT
constexpr ULONG CMD_TB_MARK_READ = 171;        // as CMD_MARK_READ
constexpr ULONG CMD_TB_MARK_UNREAD = 172;      // as CMD_MARK_UNREAD
constexpr ULONG CMD_TB_MARK_ALL_READ = 173;    // as CMD_MARK_ALL_READ
constexpr ULONG CMD_TB_MARK_ALL_UNREAD = 174;  // as CMD_MARK_ALL_UNREAD
constexpr ULONG CMD_GO_TO_URL = 203;           // ArticleView's selection in the web browser

// Buttons of the decode panel.
constexpr ULONG CMD_REMOVE_FILE_BUTTON = 176;  // as CMD_DECODE_DELETE_ITEM
constexpr ULONG CMD_PAUSE_BUTTON = 178;        // as CMD_DECODE_PAUSE
constexpr ULONG CMD_ABORT_ALL_BUTTON = 179;    // as CMD_DECODE_ABORT_ALL

// Kill list pop-up.
constexpr ULONG CMD_KILL_REMOVE = 911;

// Message menu.
constexpr ULONG CMD_SAVE = 1002;
constexpr ULONG CMD_PRINT = 1003;
constexpr ULONG CMD_EXIT = 1004;
constexpr ULONG CMD_UUDECODE_CURRENT = 1006;     // the article last opened into the decode queue
constexpr ULONG CMD_ADD_TO_DECODE_QUEUE = 1007;
constexpr ULONG CMD_AUTHOR_TO_KILLFILE = 1008;
constexpr ULONG CMD_KEY_PERIOD = 1009;           // the "." key; no action
constexpr ULONG CMD_KEY_COMMA = 1014;            // the "," key; no action
constexpr ULONG CMD_NEXT_UNREAD = 1070;          // the "n" key: the next unread article
constexpr ULONG CMD_PREVIOUS_ARTICLE = 1071;     // the "p" key: the article before
constexpr ULONG CMD_PAGE_OR_NEXT = 1072;         // Space: a page down, at the end the next unread
constexpr ULONG CMD_VIEW_HEADER = 1015;
constexpr ULONG CMD_POST = 1030;
constexpr ULONG CMD_REPLY = 1031;
constexpr ULONG CMD_MARK_READ = 1055;
constexpr ULONG CMD_MARK_ALL_READ = 1056;
constexpr ULONG CMD_MARK_UNREAD = 1058;
constexpr ULONG CMD_MARK_ALL_UNREAD = 1059;
constexpr ULONG CMD_SEARCH_MESSAGES = 1064;
constexpr ULONG CMD_MARK_OFFLINE = 2208;
constexpr ULONG CMD_MARK_ALL_OFFLINE = 2209;     // every article of the list marked for download
constexpr ULONG CMD_DOWNLOAD_OFFLINE = 2210;

// Newsgroups menu.
constexpr ULONG CMD_FIND_GROUP = 1051;
constexpr ULONG CMD_UNSUBSCRIBE = 1053;
constexpr ULONG CMD_UPDATE = 1060;
constexpr ULONG CMD_REFRESH_GROUP_LIST = 1061;
constexpr ULONG CMD_SUBSCRIBE = 1062;

// Options menu.
constexpr ULONG CMD_SETTINGS = 1012;
constexpr ULONG CMD_CONNECT = 1013;
constexpr ULONG CMD_OFFLINE_MODE = 1018;
constexpr ULONG CMD_EDIT_USERS = 1040;
constexpr ULONG CMD_LOG_IN = 1045;
constexpr ULONG CMD_LOG_OUT = 1046;

// Help menu.
constexpr ULONG CMD_HELP = 1021;                 // no action
constexpr ULONG CMD_ABOUT = 1023;

// Zoom tabs (only present in zoom mode).
constexpr ULONG CMD_TAB_ALL_GROUPS = 3000;
constexpr ULONG CMD_TAB_CURRENT_ARTICLE = 3001;
constexpr ULONG CMD_TAB_DECODE_LIST = 3002;
constexpr ULONG CMD_TAB_ARTICLE_LIST = 3003;
constexpr ULONG CMD_TAB_KILL_FILE = 3004;
constexpr ULONG CMD_TAB_SUBSCRIBED = 3005;

// Pull-downs of the menu bar and their submenus: they open a menu and send
// no command, but as menu items they need ids of their own.
constexpr ULONG MID_MESSAGE_MENU = 4001;
constexpr ULONG MID_NEWSGROUPS_MENU = 4002;
constexpr ULONG MID_OPTIONS_MENU = 4003;
constexpr ULONG MID_HELP_MENU = 4004;
constexpr ULONG MID_MARK_READ_MENU = 4005;
constexpr ULONG MID_MARK_UNREAD_MENU = 4006;
constexpr ULONG MID_MARK_OFFLINE_MENU = 4007;

// Pop-up menus of the subscribed list and the decode queue.
constexpr ULONG CMD_OPEN_GROUP = 3006;
constexpr ULONG CMD_DECODE_DELETE_ITEM = 3007;
constexpr ULONG CMD_DECODE_ABORT_ALL = 3008;
constexpr ULONG CMD_DECODE_PAUSE = 3009;
