// The connect-and-update run: the subscribed groups with their unread counts
// from the server (or from the offline file), then the queued posts.
#pragma once
#include "nntp/news_session.h"
#include "platform/types.h"

#include <atomic>

// A connect-and-update run is active: set by StartConnectWorker, cleared by
// the worker at its very end. A second run is refused while it is set, so
// two runs never rebuild the list at once.
inline std::atomic<int> ConnectActive{0};

inline constexpr char kTextConnecting[] = "Connecting to Server, Please Wait.";
inline constexpr char kTextConnectionEstablished[] = "Connection Established.";
inline constexpr char kTextUpdatingNewsgroups[] = "Updating Newsgroups..";
inline constexpr char kTextDone[] = "Done.";
// group.sub held more groups or marks than the tables take: shown in place
// of "Done." so the user knows why a group or a mark is missing.
inline constexpr char kTextDoneTableFull[] =
    "Done. group.sub holds more than 2000 groups or 5000 marks of a group; the rest is kept in the file.";
inline constexpr char kTextOffline[] = "Offline.";
inline constexpr char kTextStillUpdating[] = "Still Updating Newsgroups..";
inline constexpr char kTextTryAgain[] = "Select Options->Connect to Server, to try again.";
inline constexpr char kCaptionConnectionFailed[] = "Connection Failed.";
inline constexpr char kCaptionOfflineFileMissing[] = "Connection Failed, or Offline File Missing.";

// What a run is started with.
struct ConnectStart {
  nntp::NewsServerSettings news;
};

// The thread: `hwndMain` owns the message boxes it shows. Online (OnlineMode
// set and the server reachable) it refreshes every subscribed group's count
// and posts the queue; otherwise it lists the groups with their counts in
// the offline file. Started through StartConnectWorker only.
void ConnectWorker(HWND hwndMain, ConnectStart& start);

// Starts a run with MainWindow's handle and returns; refused with
// kTextStillUpdating while one is active.
void StartConnectWorker(HWND hwndMain);
// Connect to Server (1) and Offline Mode (0): OnlineMode takes `onlineMode`
// only when the run starts, so a command refused while a run is active
// changes nothing.
void StartConnectWorkerInMode(HWND hwndMain, int onlineMode);
