// The main window's menu bar and the pop-up menus of its lists. The blanks
// inside the texts line the key hints up in the system font; they are part
// of the texts.
#include "resources/command_ids.h"
#include "resources/resource_ids.h"
#include "resources/resource_parts.h"

namespace {

// Builds the menu bar and five pop-up menus as plain data, which ProgramMenus collects into one
// list. An item carries a command id, and the same id is used wherever a pop-up repeats a menu bar
// command, so one handler serves both. Submenu makes the items that open a further menu. This
// separator is copied into the menus; it has id 0 and can't be chosen.
const MenuItemTemplate kSeparator{0, "", MIS_SEPARATOR};

// Takes the items by value and moves them into the new item, so nested calls build a submenu from
// the inside out. The id names the pull-down itself and sends no command.
MenuItemTemplate Submenu(ULONG id, const char* text, std::vector<MenuItemTemplate> items) {
  return {id, text, MIS_TEXT | MIS_SUBMENU, 0, std::move(items)};
}

// The key names in the texts are display only: they don't make a key work, so a changed
// accelerator needs its text changed here too. A tilde marks the letter that selects the item from
// the keyboard.
MenuTemplate MainMenuBar() {
  return {MENU_MAIN, {
      Submenu(MID_MESSAGE_MENU, "~Message", {
          {CMD_POST, "~Post    Alt-P"},
          {CMD_REPLY, "~Reply    Alt-R"},
          {CMD_AUTHOR_TO_KILLFILE, "Author To ~KillFile   Alt-K"},
          {CMD_VIEW_HEADER, "View ~Header   Ctrl-H"},
          kSeparator,
          {CMD_SAVE, "~Save   Alt-S"},
          {CMD_PRINT, "Prin~t HardCopy   Alt-H"},
          kSeparator,
          {CMD_UUDECODE_CURRENT, "UU~Decode Current Message   Alt-D"},
          {CMD_ADD_TO_DECODE_QUEUE, "~Add Selected Article to Queue   Ctrl-D"},
          kSeparator,
          {CMD_SEARCH_MESSAGES, "~Search For   Ctrl-S"},
          kSeparator,
          Submenu(MID_MARK_READ_MENU, "~Mark as Read", {
              {CMD_MARK_READ, "~Current Message"},
              {CMD_MARK_ALL_READ, "~All Messages   Alt-A"},
          }),
          Submenu(MID_MARK_UNREAD_MENU, "Mark as ~Unread", {
              {CMD_MARK_UNREAD, "~Current Message"},
              {CMD_MARK_ALL_UNREAD, "~All Messages   Ctrl-A"},
          }),
          Submenu(MID_MARK_OFFLINE_MENU, "Mark for ~Offline Download", {
              {CMD_MARK_OFFLINE, "~Current Message"},
              {CMD_MARK_ALL_OFFLINE, "~All Messages"},
          }),
          {CMD_DOWNLOAD_OFFLINE, "Download Offline Headers Now"},
          kSeparator,
          {CMD_EXIT, "E~xit TideWell Alt-X"},
      }),
      Submenu(MID_NEWSGROUPS_MENU, "~Newsgroups", {
          {CMD_FIND_GROUP, "~Find Group     Ctrl-F"},
          kSeparator,
          {CMD_SUBSCRIBE, "S~ubscribe Selected     Alt-U"},
          {CMD_UNSUBSCRIBE, "~Unsubscribe Selected  Ctrl-U"},
          {CMD_UPDATE, "Up~date"},
          {CMD_REFRESH_GROUP_LIST, "~Refresh List from Server"},
      }),
      Submenu(MID_OPTIONS_MENU, "~Options", {
          {CMD_LOG_IN, "Log ~In"},
          {CMD_LOG_OUT, "Log ~Out"},
          kSeparator,
          {CMD_SETTINGS, "~Settings"},
          {CMD_EDIT_USERS, "~Edit Users"},
          kSeparator,
          {CMD_OFFLINE_MODE, "Offline ~Mode"},
          {CMD_CONNECT, "~Connect to Server     Ctrl-C"},
      }),
      Submenu(MID_HELP_MENU, "~Help", {
          {CMD_HELP, "~Help"},
          kSeparator,
          {CMD_ABOUT, "~About"},
      }),
  }};
}

// Add To List sends the same command as Author To KillFile in the Message menu; Remove From List
// has an id of its own.
MenuTemplate KillListPopup() {
  return {MENU_POPUP_KILL_LIST, {
      {CMD_KILL_REMOVE, "Remove From List"},
      {CMD_AUTHOR_TO_KILLFILE, "Add To List"},
  }};
}

MenuTemplate AllGroupsPopup() {
  return {MENU_POPUP_ALL_GROUPS, {
      {CMD_FIND_GROUP, "~Find Group  Ctrl-F"},
      {CMD_SUBSCRIBE, "S~ubscribe    Alt-U"},
      {CMD_REFRESH_GROUP_LIST, "~Refresh List "},
  }};
}

// UUDecode Article sends CMD_ADD_TO_DECODE_QUEUE, like Add Selected Article to Queue in the
// Message menu, and not CMD_UUDECODE_CURRENT, in spite of the similar text.
MenuTemplate ArticleListPopup() {
  return {MENU_POPUP_ARTICLE_LIST, {
      {CMD_SEARCH_MESSAGES, "Search For Ctrl-S"},
      kSeparator,
      {CMD_MARK_READ, "~Mark As Read"},
      {CMD_MARK_ALL_READ, "Mark ~All Read"},
      {CMD_MARK_UNREAD, "Mark As ~Unread"},
      {CMD_MARK_ALL_UNREAD, "Make All As Unread"},
      kSeparator,
      {CMD_MARK_OFFLINE, "Mark For Offline Download"},
      kSeparator,
      {CMD_ADD_TO_DECODE_QUEUE, "UU~Decode Article"},
      {CMD_POST, "~Post"},
  }};
}

// Update All is the same command as Update in the Newsgroups menu; Open is the one item here that
// the menu bar doesn't have.
MenuTemplate SubscribedPopup() {
  return {MENU_POPUP_SUBSCRIBED, {
      {CMD_OPEN_GROUP, "Open"},
      {CMD_UNSUBSCRIBE, "~Unsubscribe  Ctrl-U"},
      {CMD_UPDATE, "Up~date All"},
  }};
}

// These ids differ from those of the decode panel buttons, for example 3009 here and 178 for the
// Pause button, so a handler must treat each pair alike.
MenuTemplate DecodeQueuePopup() {
  return {MENU_POPUP_DECODE_QUEUE, {
      {CMD_DECODE_ABORT_ALL, "Abort All"},
      {CMD_DECODE_PAUSE, "Pause"},
      {CMD_DECODE_DELETE_ITEM, "Delete Item"},
  }};
}

}  // namespace

// Builds all six menus anew on each call and gives the caller its own copy. A new pop-up has to be
// added to this list to be included, under its own MENU id.
std::vector<MenuTemplate> ProgramMenus() {
  return {MainMenuBar(), KillListPopup(), AllGroupsPopup(), ArticleListPopup(),
          SubscribedPopup(), DecodeQueuePopup()};
}
