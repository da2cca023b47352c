// The group-list download and its starter.
//
// group.lst is written through a temporary that replaces the old file only
// once the list's closing line has arrived, so a refused LIST, a dropped
// connection or a silent server never leave a list cut short behind, and the
// loader never reads one.
#include "nntp/group_list_worker.h"

#include "shell/flags.h"
#include "shell/windows.h"
#include "shell/messages.h"
#include "data/settings.h"
#include "data/text_lines.h"
#include "nntp/news_session.h"
#include "nntp/server_connection.h"
#include "nntp/worker_scope.h"
#include "platform/os/textfile.h"
#include "platform/os/thread.h"
#include "platform/pm/pm.h"

#include "data/article_limits.h"

#include <atomic>
#include <cstdio>
#include <cstring>

namespace {

// GroupsBusy goes back to 0 on every way out except the one that hands the
// finished list to the loader, which clears it when the list is shown.
class GroupsBusyRelease {
 public:
  GroupsBusyRelease() = default;
  ~GroupsBusyRelease() {
    if (!handedOn_) GroupsBusy = 0;
  }
  GroupsBusyRelease(const GroupsBusyRelease&) = delete;
  GroupsBusyRelease& operator=(const GroupsBusyRelease&) = delete;
  void handOn() { handedOn_ = true; }

 private:
  bool handedOn_ = false;
};

enum class ListOutcome { Complete, CutShort };

// Writes the first word of every line of the reply whose status line is in
// conn.line, up to and including the closing ".". `lines` counts what was
// written. The rest of a line longer than the reply buffer arrives as pieces
// of its own; they carry no group name and are passed over, so one can
// neither add a name nor, starting with a dot, end the list early.
ListOutcome CopyGroupNames(nntp::ServerConnection& conn, TextFile& file, nntp::StatusSink& status,
                           int& lines) {
  int sinceReport = 0;
  for (;;) {
    if (!conn.lineIsContinuation()) {
      char word[nntp::kReplyLineBytes] = {};
      FirstWord(conn.line, word, sizeof word);
      file.printf("%s\n", word);
      ++lines;
      if (++sinceReport == kGroupCountReportLines) {
        sinceReport = 0;
        char text[32];
        std::snprintf(text, sizeof text, kFormatGroupCount, lines);
        status.show(text);
      }
      if (word[0] == '.') return ListOutcome::Complete;
    }
    if (!conn.readLine()) return ListOutcome::CutShort;
  }
}

}  // namespace

bool DownloadGroupList(nntp::ServerConnection& conn, nntp::StatusSink& status,
                       const char* fileName) {
  GroupListPending = 0;
  status.show(kTextListConnectionEstablished);
  if (!conn.send("list\r\n")) {
    status.show(nntp::kTextConnectionFailed);
    return false;
  }
  // More names than the list of all groups holds, and a margin: cut off.
  conn.limitReplyLines(static_cast<long>(kMaxAllGroups + kMaxAllGroups / 10 + 2));
  TextFileRewrite list(fileName);
  status.show(kTextFirstGroupCount);
  if (!conn.readLine()) {
    status.show(conn.endText());
    return false;
  }
  // A refusal carries no list lines: nothing more is awaited.
  if (conn.line[0] != '2') {
    nntp::ShowReplyLine(status, conn.line);
    return false;
  }
  if (!list) {
    status.show(kTextCannotWriteList);
    return false;
  }
  int lines = 0;
  if (CopyGroupNames(conn, list.file(), status, lines) != ListOutcome::Complete) {
    const char* why = conn.endText();
    if (why != nntp::kTextReplyTooLong) {
      // Too slow says so; a connection that ended, as before.
      status.show(why == nntp::kTextConnectionFailed ? kTextListCutShort : why);
      return false;
    }
    // Cut off past what the list holds: the names so far are more than it
    // takes, and the list is loaded from them (the loader says it is cut).
    list.file().puts(".\n");
    ++lines;
    status.show(why);
  }
  if (!list.commit()) {
    status.show(kTextCannotWriteList);
    return false;
  }
  SetGroupCount(lines);
  return true;
}

void GroupListWorker(HWND hwndMain, GroupListStart& start) {
  nntp::WorkerScope scope(StatusLine, GroupListActive, 0);
  GroupsBusyRelease groupsBusy;
  nntp::ServerConnection& conn = scope.connection();
  nntp::StatusSink& status = scope.status();
  nntp::NewsSessionArgs session(start.news);
  session.greeting = nntp::GreetingTest::Ready;
  switch (nntp::OpenNewsSession(conn, session, status)) {
    case nntp::NewsSession::Open: break;
    case nntp::NewsSession::NoConnection: status.show(kTextCannotConnect); return;
    case nntp::NewsSession::NoGreeting: status.show(nntp::kTextConnectionFailed); return;
    case nntp::NewsSession::GreetingRefused: nntp::ShowReplyLine(status, conn.line); return;
    case nntp::NewsSession::Insecure:
    case nntp::NewsSession::LoginFailed:
    case nntp::NewsSession::NoSuchGroup: return;
  }
  if (!DownloadGroupList(conn, status)) return;
  conn.close();
  if (WinPostMsg(hwndMain, UM_GROUPLISTREADY, 0, 0)) groupsBusy.handOn();
}

void StartGroupListWorker(HWND hwndMain) {
  int idle = 0;
  // The running download delivers the list the user asked for.
  if (!GroupListActive.compare_exchange_strong(idle, 1)) return;
  if (!StartWorker(GroupListWorker, hwndMain, GroupListStart{nntp::CopyNewsServerSettings()})) {
    GroupListActive = 0;
    GroupsBusy = 0;
  }
}
