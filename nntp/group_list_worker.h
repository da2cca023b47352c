// The download of the list of every newsgroup the server carries into
// group.lst, which GroupListLoader then reads into the all-groups list.
#pragma once
#include "nntp/news_session.h"
#include "nntp/server_connection.h"
#include "nntp/status_sink.h"
#include "platform/types.h"

#include <atomic>

inline constexpr char kGroupListFileName[] = "group.lst";

inline constexpr char kTextCannotConnect[] = "Error, Cannot connect to server.";
inline constexpr char kTextListConnectionEstablished[] = "Connection Established.";
// The first progress text has a blank after the colon, the later ones none.
inline constexpr char kTextFirstGroupCount[] = "Newsgroup: 0";
inline constexpr char kFormatGroupCount[] = "Newsgroup:%d";
inline constexpr char kTextListCutShort[] = "Error, Newsgroup list incomplete.";
inline constexpr char kTextCannotWriteList[] = "Error, Cannot write group.lst.";

// StatusLine shows the count of lines received after every this many.
constexpr int kGroupCountReportLines = 250;

// A download runs (set by the starter, cleared as the thread ends); a second
// one is not started beside it.
inline std::atomic<int> GroupListActive{0};

// The exchange after the greeting and the login: LIST, its reply's first
// words into `fileName` (replaced only when the whole list has arrived), and
// groupCount set to the lines written. Clears GroupListPending first. False,
// with the reason on `status`, when the server refused the list, the reply
// was cut short or the file could not be written.
bool DownloadGroupList(nntp::ServerConnection& conn, nntp::StatusSink& status,
                       const char* fileName = kGroupListFileName);

// What a download is started with.
struct GroupListStart {
  nntp::NewsServerSettings news;
};

// The thread. Sends LIST and writes the first word of each reply line to
// group.lst, the reply's status code first and "." last; then posts
// UM_GROUPLISTREADY to `hwndMain`. group.lst is replaced only by a complete
// list: a refused LIST or a reply cut short leaves the old file as it was.
// GroupsBusy, set by whoever started it, is cleared when it fails and left
// for the loader when the list is ready.
void GroupListWorker(HWND hwndMain, GroupListStart& start);

// Starts a download unless one is running already.
void StartGroupListWorker(HWND hwndMain);
