// Control and menu ids of the compose window ("Message", DLG_COMPOSE in
// resources/resource_ids.h) and of its menu bar (MENU_COMPOSE).
#pragma once
#include "platform/types.h"

// Controls.
constexpr ULONG DID_COMPOSE_POST = 2091;
constexpr ULONG DID_COMPOSE_MAIL = 2092;
constexpr ULONG DID_COMPOSE_ATTACH = 2093;
constexpr ULONG DID_COMPOSE_CUT = 2094;
constexpr ULONG DID_COMPOSE_PASTE = 2095;
constexpr ULONG DID_COMPOSE_CLEAR = 2096;
constexpr ULONG DID_COMPOSE_COPY = 2097;
constexpr ULONG DID_COMPOSE_FROM = 2099;
constexpr ULONG DID_COMPOSE_EMAIL_TO = 2102;
constexpr ULONG DID_COMPOSE_SEND = 2103;
constexpr ULONG DID_COMPOSE_CANCEL = 2104;
constexpr ULONG DID_COMPOSE_SUBJECT = 2106;
constexpr ULONG DID_COMPOSE_NEWSGROUPS = 2108;
constexpr ULONG DID_COMPOSE_BODY = 2109;
constexpr ULONG DID_COMPOSE_HELP = 2110;
constexpr ULONG DID_COMPOSE_WORLD = 2139;
constexpr ULONG DID_COMPOSE_LOCAL = 2140;

// Menu items.
constexpr ULONG MID_COMPOSE_FILE = 2111;
constexpr ULONG MID_COMPOSE_SEND = 2112;
constexpr ULONG MID_COMPOSE_IMPORT = 2113;
constexpr ULONG MID_COMPOSE_ATTACH = 2114;
constexpr ULONG MID_COMPOSE_ABORT = 2115;
constexpr ULONG MID_COMPOSE_EDIT = 2116;
constexpr ULONG MID_COMPOSE_UNDO = 2117;
constexpr ULONG MID_COMPOSE_CLEAR = 2118;
constexpr ULONG MID_COMPOSE_COPY = 2119;
constexpr ULONG MID_COMPOSE_CUT = 2134;
constexpr ULONG MID_COMPOSE_PASTE = 2135;
constexpr ULONG MID_COMPOSE_HELP_MENU = 2137;
constexpr ULONG MID_COMPOSE_GENERAL_HELP = 2138;

// The one-line fields hold at most this many characters.
constexpr int kComposeFieldChars = 200;
