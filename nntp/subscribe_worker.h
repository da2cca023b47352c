// Subscribing to a group of the all-groups list: the server is asked whether
// the group exists, and if it does the group joins SubscribedTable, group.sub
// and SubscribedListBox.
#pragma once
#include "data/article_table.h"
#include "nntp/news_session.h"
#include "platform/types.h"

inline constexpr char kTextNoConnectionMade[] = "No Connection Made.";
inline constexpr char kTextSubscribing[] = "Subscribing..";
inline constexpr char kTextAlreadySubscribed[] = "Already Subscribed";
inline constexpr char kTextSubscribed[] = "Subscribed.";
inline constexpr char kTextNotSubscribed[] = "Error, Not Subscribed.";
inline constexpr char kTextStillSubscribing[] = "Still Subscribing..";
inline constexpr char kTextGroupNameTooLong[] = "Error, Not Subscribed. The group name is too long.";
inline constexpr char kTextTooManyGroups[] = "Error, Not Subscribed. Too many groups subscribed.";

// What a run is started with: the group given to the starter.
struct SubscribeStart {
  nntp::NewsServerSettings news;
  char group[kCurrentGroupBytes] = {};
};

// The thread, started through StartSubscribeWorker only. `window` is the main window or the
// Find Group dialog that asked.
void SubscribeWorker(HWND window, SubscribeStart& start);

// Subscribes to `groupName` (the selected all-groups item's text); refused
// with kTextStillSubscribing while a run is active.
void StartSubscribeWorker(HWND window, const char* groupName);
