// The download pass and its starter.
#include "offline/offline_worker.h"

#include "data/settings.h"
#include "nntp/news_session.h"
#include "nntp/reply_codes.h"
#include "nntp/worker_scope.h"
#include "offline/offline_file.h"
#include "offline/offline_marks_file.h"
#include "platform/os/thread.h"
#include "platform/pm/pm.h"
#include "shell/windows.h"

#include <cstdio>

namespace {

// "<group>: <number>" while an article is fetched.
void ShowArticle(nntp::StatusSink& status, const OfflineMark& mark) {
  char text[nntp::kReplyLineBytes];
  std::snprintf(text, sizeof text, "%s: %ld", mark.group.c_str(), mark.number);
  status.show(text);
}

// Opens the session; false (the reason shown) when the pass cannot go on.
bool OpenSession(const OfflineStart& start, nntp::ServerConnection& conn,
                 nntp::StatusSink& status) {
  nntp::NewsSessionArgs args;
  args.server = start.newsServer.c_str();
  args.login = {start.useAuthentication, start.loginName.c_str(), start.loginPassword.c_str()};
  args.greeting = nntp::GreetingTest::Posting;
  switch (nntp::OpenNewsSession(conn, args, status)) {
    case nntp::NewsSession::Open: return true;
    case nntp::NewsSession::NoConnection:
    case nntp::NewsSession::NoGreeting: status.show(nntp::kTextConnectionFailed); return false;
    case nntp::NewsSession::GreetingRefused: nntp::ShowReplyLine(status, conn.line); return false;
    case nntp::NewsSession::Insecure:
    case nntp::NewsSession::LoginFailed:
    case nntp::NewsSession::NoSuchGroup: return false;
  }
  return false;
}

enum class Fetch { Done, ConnectionLost };

// Asks for every mark in order, one GROUP command per run of marks of one
// group; the reply to GROUP is not judged (a group the server lacks makes
// its ARTICLE commands fail). Articles the server no longer has, and those
// the file has already, are passed over.
Fetch FetchMarkedArticles(const OfflineMarks& marks, OfflineFileWriter& out,
                          nntp::ServerConnection& conn, nntp::StatusSink& status) {
  const std::string* currentGroup = nullptr;
  for (const OfflineMark& mark : marks.marks) {
    if (out.has(mark.group.c_str(), mark.number)) continue;
    if (!currentGroup || *currentGroup != mark.group) {
      if (!nntp::SelectGroup(conn, mark.group.c_str())) return Fetch::ConnectionLost;
      currentGroup = &mark.group;
    }
    if (!conn.send("article %ld\r\n", mark.number)) return Fetch::ConnectionLost;
    ShowArticle(status, mark);
    if (!conn.readLine()) return Fetch::ConnectionLost;
    if (!nntp::ReplyStartsWith(conn.line, "2")) continue;
    out.beginEntry(mark.group.c_str(), mark.number);
    if (!nntp::CopyReplyToFile(out.file(), conn)) return Fetch::ConnectionLost;
  }
  return Fetch::Done;
}

}  // namespace

void RunOfflinePass(const OfflineStart& start, nntp::ServerConnection& conn,
                    nntp::StatusSink& status) {
  status.show(kTextOfflineConnecting);
  if (!OpenSession(start, conn, status)) return;
  status.show(kTextOfflineConnected);
  // A marks file without a single mark would otherwise replace the offline
  // file with an empty one.
  OfflineMarks marks;
  if (!ReadOfflineMarks(marks) || marks.marks.empty()) {
    status.show(kTextMarkFirst);
    return;
  }
  OfflineFileWriter out(kOfflineMessageFileName, start.keepOfflineFile);
  if (!out.isOpen()) {
    status.show(kTextOfflineFileNotWritten);
    return;
  }
  status.show(kTextDownloading);
  if (FetchMarkedArticles(marks, out, conn, status) != Fetch::Done) {
    status.show(kTextDownloadCutShort);
    return;
  }
  conn.close();
  if (!out.commit()) {
    status.show(kTextOfflineFileNotWritten);
    return;
  }
  status.show(ConsumeOfflineMarks(marks.linesRead) ? kTextDownloadDone : kTextMarksNotRemoved);
}

void OfflineWorker(HWND, OfflineStart& start) {
  nntp::WorkerScope scope(StatusLine, OfflineActive, 0);
  RunOfflinePass(start, scope.connection(), scope.status());
}

void StartOfflineWorker(HWND hwndMain) {
  int idle = 0;
  if (!OfflineActive.compare_exchange_strong(idle, 1)) {
    WinSetWindowText(StatusLine, kTextStillDownloading);
    return;
  }
  OfflineStart start;
  start.newsServer = settings.newsServer;
  start.useAuthentication = settings.useAuthentication;
  start.loginName = settings.loginName;
  start.loginPassword = settings.loginPassword;
  start.keepOfflineFile = settings.keepOfflineFile == 1;
  if (!StartWorker(OfflineWorker, hwndMain, std::move(start))) OfflineActive = 0;
}
