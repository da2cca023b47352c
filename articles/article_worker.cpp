// The article retrieval worker and its starter.
//
// Two workers would write head.txt, article.txt and the view together, so
// there is one at a time: a request made while it runs waits in a single
// slot (a newer one replaces it) and the running thread takes it when its
// fetch ends. The slot and the running flag change under one lock, so a
// request made just as the thread finishes is never left behind.
#include "articles/article_worker.h"

#include "articles/article_display.h"

#include "shell/flags.h"
#include "shell/windows.h"
#include "shell/messages.h"
#include "data/article_table.h"
#include "nntp/news_session.h"
#include "nntp/server_connection.h"
#include "nntp/worker_scope.h"
#include "offline/offline_article.h"
#include "platform/os/textfile.h"
#include "platform/os/thread.h"
#include "platform/pm/pm.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <mutex>

namespace {

// An article asked for, with the server settings of the moment it was asked.
struct ArticleRequest {
  nntp::NewsServerSettings news;
  char group[kCurrentGroupBytes] = {};
  char number[kCurrentArticleBytes] = {};
};

std::mutex g_requestMutex;
ArticleRequest g_waiting;
bool g_haveWaiting = false;
bool g_running = false;

// The waiting request, if any; without one the worker is no longer running
// from this moment on.
bool TakeRequest(ArticleRequest& out) {
  std::lock_guard<std::mutex> lock(g_requestMutex);
  if (!g_haveWaiting) {
    g_running = false;
    return false;
  }
  out = g_waiting;
  g_haveWaiting = false;
  return true;
}

// ---------------------------------------------------------------- the view

// Text goes to ArticleView in batches of whole lines: a window call per line
// would cost more than the line. A batch is handed over when it is full or
// has waited long enough, so a slow server still shows its lines as they come.
constexpr std::size_t kViewBatchBytes = 8192;
constexpr auto kViewBatchDelay = std::chrono::milliseconds(50);

class ViewAppender {
 public:
  ViewAppender() : lastFlush_(std::chrono::steady_clock::now()) {}
  ~ViewAppender() { flush(); }
  ViewAppender(const ViewAppender&) = delete;
  ViewAppender& operator=(const ViewAppender&) = delete;

  void add(const char* text) {
    std::size_t n = std::strlen(text);
    while (n > 0) {
      if (used_ == sizeof batch_) flush();
      const std::size_t take = std::min(n, sizeof batch_ - used_);
      std::memcpy(batch_ + used_, text, take);
      used_ += take;
      text += take;
      n -= take;
    }
    if (std::chrono::steady_clock::now() - lastFlush_ >= kViewBatchDelay) flush();
  }

  void flush() {
    lastFlush_ = std::chrono::steady_clock::now();
    if (used_ == 0) return;
    WinSendMsg(ArticleView, MLM_SETIMPORTEXPORT, MPFROMP(batch_), MPFROMLONG(used_));
    IPT end = -1;
    WinSendMsg(ArticleView, MLM_IMPORT, MPFROMP(&end), MPFROMLONG(used_));
    used_ = 0;
  }

 private:
  char batch_[kViewBatchBytes];
  std::size_t used_ = 0;
  std::chrono::steady_clock::time_point lastFlush_;
};

// A body line as shown and stored: the transfer form's doubled leading dot
// loses one dot.
const char* Unstuffed(const char* line) { return line[0] == '.' && line[1] == '.' ? line + 1 : line; }

// The view's ViewBusy bit from the start of a fetch to its end, and the lower
// pane while the article fills: from cover() the main window lets
// PlaceholderListBox stand in for ArticleView, and once the fetch ends,
// however it ends, the window gives the view its pane again. A header load
// filling the article list meanwhile keeps its bit and its cover.
class ViewPane {
 public:
  explicit ViewPane(HWND hwndMain) : hwndMain_(hwndMain) { ViewBusy.fetch_or(kViewBusyArticleView); }
  ViewPane(const ViewPane&) = delete;
  ViewPane& operator=(const ViewPane&) = delete;
  ~ViewPane() {
    WinSendMsg(hwndMain_, UM_UNCOVERPANE, MPFROMLONG(kViewBusyArticleView),
               MPFROMLONG(covered_ ? 1 : 0));
  }

  void cover() {
    covered_ = true;
    WinSendMsg(hwndMain_, UM_COVERPANE, MPFROMLONG(kViewBusyArticleView), 0);
  }

 private:
  HWND hwndMain_;
  bool covered_ = false;
};

// ---------------------------------------------------------------- status texts

void PostStatus(HWND hwndMain, const char* text) {
  WinPostMsg(hwndMain, UM_STATUSTEXT, MPFROMP(text), 0);
}

// The server's own words: its reply line up to the line end. The text is
// the worker's, so it is sent and waited for rather than posted. Without a
// reply, how the connection ended.
void ShowServerWords(HWND hwndMain, const nntp::ServerConnection& conn) {
  const char* reply = conn.line;
  if (reply[0] == '\0') {
    PostStatus(hwndMain, conn.endText());
    return;
  }
  char words[nntp::kReplyLineBytes];
  const std::size_t n = std::min(std::strcspn(reply, "\r\n"), sizeof words - 1);
  std::memcpy(words, reply, n);
  words[n] = '\0';
  WinSendMsg(hwndMain, UM_STATUSTEXT, MPFROMP(words), 0);
}

// ---------------------------------------------------------------- online

// head.txt anew; the HEAD reply goes in when it carries the header. False
// when head.txt cannot be saved: the view would show the header of the
// article fetched before.
bool FetchHead(nntp::ServerConnection& conn, const char* number) {
  TextFileRewrite head(kHeadFileName, TextFileRewrite::Working);
  if (!head) return false;
  if (conn.send("head %s\r\n", number) && conn.readLine() && nntp::IsDataFollowing(conn.line))
    nntp::CopyReplyToFile(head.file(), conn);
  return head.commit();
}

// The body lines after the BODY status line, into article.txt, up to the
// lone "." (which ends only a whole line) or the end of the connection.
// True when the "." arrived.
bool CopyBody(nntp::ServerConnection& conn, TextFile& article) {
  while (conn.readLine()) {
    const bool lineStart = !conn.lineIsContinuation();
    if (lineStart && nntp::IsTerminatorLine(conn.line)) return true;
    article.puts(lineStart ? Unstuffed(conn.line) : conn.line);
  }
  return false;
}

// How much of a body arrived.
enum class Body { None, Cut, Whole };

// STAT, then BODY into article.txt. A refused STAT or BODY shows the
// server's words and leaves article.txt empty; a connection lost before
// the body's end says so.
Body FetchBody(HWND hwndMain, nntp::ServerConnection& conn, const char* number) {
  TextFileRewrite article(kArticleFileName, TextFileRewrite::Working);
  if (!article) {
    PostStatus(hwndMain, kTextCannotSaveArticleFile);
    return Body::None;
  }
  if (!conn.send("stat %s\r\n", number) || !conn.readLine() || !nntp::IsArticleFound(conn.line)) {
    ShowServerWords(hwndMain, conn);
    article.commit();
    return Body::None;
  }
  if (!conn.send("body\r\n") || !conn.readLine() || !nntp::IsDataFollowing(conn.line)) {
    ShowServerWords(hwndMain, conn);
    article.commit();
    return Body::None;
  }
  const bool complete = CopyBody(conn, article.file());
  if (!complete && conn.endText() == nntp::kTextReplyTooLong) {
    // Longer than any body the program takes: none of it is kept or shown,
    // and article.txt is left empty as after a refusal. The temporary with
    // what came goes with `article`.
    TextFileRewrite none(kArticleFileName, TextFileRewrite::Working);
    none.commit();
    PostStatus(hwndMain, nntp::kTextReplyTooLong);
    return Body::None;
  }
  // A full disk takes the writes and fails only here: nothing of the body
  // is in article.txt, so nothing is shown as done.
  if (!article.commit()) {
    PostStatus(hwndMain, kTextCannotSaveArticleFile);
    return Body::None;
  }
  if (complete) return Body::Whole;
  // Closed, silent, or longer than any body the program takes.
  PostStatus(hwndMain, conn.endText());
  return Body::Cut;
}

// head.txt's header lines and article.txt's body decoded for reading.
void ShowArticleFiles() {
  const std::string text = ArticleViewText(kHeadFileName, kArticleFileName);
  ViewAppender view;
  view.add(text.c_str());
}

// A fetch that brought no body: the main window takes back the read mark
// the opening gave.
void ReportNoBody(HWND hwndMain, const ArticleRequest& request) {
  WinPostMsg(hwndMain, UM_ARTICLEFAILED, MPFROMLONG(std::atol(request.number)), 0);
}

// True when a body (all of it, or what came before the connection was
// lost) arrived and is shown.
bool FetchOnline(HWND hwndMain, const ArticleRequest& request) {
  nntp::WorkerScope scope(StatusLine);
  ViewPane pane(hwndMain);
  WinSetWindowText(ArticleView, "");
  PostStatus(hwndMain, kTextLoadingArticle);
  nntp::ServerConnection& conn = scope.connection();
  nntp::NewsSessionArgs session(request.news);
  session.greeting = nntp::GreetingTest::Ignored;
  session.flag = nntp::GreetingFlag::Connected;
  session.group = request.group;
  switch (nntp::OpenNewsSession(conn, session, scope.status())) {
    case nntp::NewsSession::Open: break;
    case nntp::NewsSession::NoSuchGroup: PostStatus(hwndMain, nntp::kTextNoSuchGroup); return false;
    default: return false;
  }
  pane.cover();
  // A number that could end the command early is never sent.
  if (!nntp::IsCommandArgument(request.number) || request.number[0] == '\0') {
    PostStatus(hwndMain, kTextUnsendableNumber);
    return false;
  }
  if (!FetchHead(conn, request.number)) {
    conn.close();
    PostStatus(hwndMain, kTextCannotSaveHeadFile);
    return false;
  }
  const Body body = FetchBody(hwndMain, conn, request.number);
  conn.close();
  if (body == Body::None) return false;
  ShowArticleFiles();
  if (body == Body::Whole) WinSetWindowText(StatusLine, kTextArticleDone);
  return true;
}

// ---------------------------------------------------------------- offline

// True when the article's files were written (or it is not in the file,
// which leaves article.txt empty as before); false when they could not be
// saved, which shows nothing: the files still hold the article before.
bool FetchOffline(HWND hwndMain, const ArticleRequest& request) {
  nntp::WorkerScope scope(StatusLine);
  const OfflineExtract got = extractOfflineArticle(request.group, request.number);
  ViewPane pane(hwndMain);
  WinSetWindowText(ArticleView, "");
  pane.cover();
  switch (got) {
    case OfflineExtract::HeadNotSaved:
      WinSetWindowText(StatusLine, kTextCannotSaveHeadFile);
      return false;
    case OfflineExtract::ArticleNotSaved:
      WinSetWindowText(StatusLine, kTextCannotSaveArticleFile);
      return false;
    case OfflineExtract::Found:
    case OfflineExtract::NotFound: break;
  }
  ShowArticleFiles();
  WinSetWindowText(StatusLine, kTextArticleOffline);
  return true;
}

// The thread. Fetches the article last asked for with StartArticleWorker,
// and then each one asked for while it ran, until none is left waiting.
void ArticleWorker(HWND hwndMain) {
  ArticleRequest request;
  while (TakeRequest(request)) {
    if (!(Connected == 0 ? FetchOffline(hwndMain, request) : FetchOnline(hwndMain, request)))
      ReportNoBody(hwndMain, request);
  }
}

}  // namespace

void StartArticleWorker(HWND hwndMain) {
  {
    std::lock_guard<std::mutex> lock(g_requestMutex);
    g_waiting.news = nntp::CopyNewsServerSettings();
    CopyCurrentGroup(g_waiting.group, sizeof g_waiting.group);
    CopyCurrentArticle(g_waiting.number, sizeof g_waiting.number);
    g_haveWaiting = true;
    if (g_running) return;
    g_running = true;
  }
  if (StartWorker(ArticleWorker, hwndMain)) return;
  std::lock_guard<std::mutex> lock(g_requestMutex);
  g_running = false;
  g_haveWaiting = false;
}

bool ArticleWorkerActive() {
  std::lock_guard<std::mutex> lock(g_requestMutex);
  return g_running;
}
