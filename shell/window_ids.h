// Window ids of MainWindow's children. The buttons among them send their id
// as the command (see resources/command_ids.h for what each command does).
#pragma once
#include "platform/types.h"
#include "resources/command_ids.h"

constexpr ULONG WID_HINT_LABEL = 2;

// Zoom tabs.
constexpr ULONG WID_TAB_ALL_GROUPS = CMD_TAB_ALL_GROUPS;
constexpr ULONG WID_TAB_CURRENT_ARTICLE = CMD_TAB_CURRENT_ARTICLE;
constexpr ULONG WID_TAB_DECODE_LIST = CMD_TAB_DECODE_LIST;
constexpr ULONG WID_TAB_ARTICLE_LIST = CMD_TAB_ARTICLE_LIST;
constexpr ULONG WID_TAB_KILL_FILE = CMD_TAB_KILL_FILE;
constexpr ULONG WID_TAB_SUBSCRIBED = CMD_TAB_SUBSCRIBED;

// Panes and their title buttons.
constexpr ULONG WID_MESSAGE_TITLE = CMD_TOGGLE_LOWER_PANE;
constexpr ULONG WID_ARTICLE_VIEW = 151;
constexpr ULONG WID_ARTICLE_TITLE = CMD_TOGGLE_ARTICLE_PANEL;
constexpr ULONG WID_ARTICLE_LIST = 153;
constexpr ULONG WID_GROUPS_TITLE = CMD_TOGGLE_GROUPS_PANEL;
constexpr ULONG WID_SUBSCRIBED_LIST = 155;
constexpr ULONG WID_ALL_GROUPS_LIST = 156;
constexpr ULONG WID_STATUS_LINE = 157;
constexpr ULONG WID_PLACEHOLDER_LIST = 158;
constexpr ULONG WID_KILL_LIST = 205;

// The decode panel.
constexpr ULONG WID_DECODE_QUEUE = 159;
constexpr ULONG WID_DECODE_LABEL = 175;
constexpr ULONG WID_DECODE_STATUS = 177;
constexpr ULONG WID_DECODE_PICTURE = 202;
constexpr ULONG WID_REMOVE_FILE = CMD_REMOVE_FILE_BUTTON;
constexpr ULONG WID_PAUSE = CMD_PAUSE_BUTTON;
constexpr ULONG WID_ABORT_ALL = CMD_ABORT_ALL_BUTTON;

// The toolbar buttons carry the ids of their commands (app/toolbar.h).
