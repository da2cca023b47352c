// The header-loading worker and its starter.
//
// The list is filled in batches: the items are built, the read ones left
// out and the kill patterns applied on the worker's side, and the survivors
// go to ArticleListBox in a few LM_INSERTMULTITEMS (one for a sorted
// order). The list then holds what inserting each item and deleting each
// pattern's matches one by one would leave, without a round trip to the
// window per article.
#include "articles/header_worker.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/flags.h"
#include "shell/windows.h"
#include "shell/messages.h"
#include "articles/header_sections.h"
#include "articles/kill_filter.h"
#include "articles/overview_download.h"
#include "articles/reference_threads.h"
#include "articles/thread_sort.h"
#include "data/article_references.h"
#include "data/article_table.h"
#include "data/text_lines.h"
#include "data/settings.h"
#include "data/subscribed_table.h"
#include "nntp/capabilities.h"
#include "nntp/news_session.h"
#include "nntp/server_connection.h"
#include "nntp/worker_scope.h"
#include "offline/offline_header.h"
#include "platform/os/services.h"
#include "platform/os/textfile.h"
#include "platform/os/thread.h"
#include "platform/pm/pm.h"

namespace {

constexpr LONG kProgressSubjects = 33;
constexpr LONG kProgressAuthors = 66;
constexpr LONG kProgressComplete = 100;
constexpr LONG kProgressClear = -1;
// "Article List " and two article numbers of at most 999 characters each.
constexpr std::size_t kArticleTitleBytes = 2 * kArticleFieldChars + 16;

void PostProgress(HWND hwndMain, LONG percent) {
  WinPostMsg(hwndMain, UM_PROGRESS, MPFROMLONG(percent), 0);
}

// The article list covered while it fills: the main window sets the list's
// ViewBusy bit and puts the placeholder in its place; an article fetch
// filling the view meanwhile keeps its bit and its cover. However the worker
// ends, the list comes back.
class ListFill {
 public:
  explicit ListFill(HWND hwndMain) : hwndMain_(hwndMain) {}
  ~ListFill() {
    if (covered_) uncover();
  }
  ListFill(const ListFill&) = delete;
  ListFill& operator=(const ListFill&) = delete;

  void cover() {
    covered_ = true;
    WinSendMsg(hwndMain_, UM_COVERPANE, MPFROMLONG(kViewBusyArticleList), 0);
  }

  void uncover() {
    covered_ = false;
    WinSendMsg(hwndMain_, UM_UNCOVERPANE, MPFROMLONG(kViewBusyArticleList), MPFROMLONG(1));
  }

 private:
  HWND hwndMain_;
  bool covered_ = false;
};

// What the load needs of the group's subscription, copied out under the
// table's lock.
struct GroupState {
  int index = -1;
  long startArticle = 0;
  std::vector<LONG> marks;  // sorted, without the empty (0) slots
};

GroupState CopyGroupState(const char* group) {
  GroupState state;
  SubscribedTableGuard guard;
  state.index = FindSubscribedGroup(group);
  if (state.index < 0) return state;
  const SubscribedGroup& g = SubscribedTable[state.index];
  state.startArticle = g.startArticle;
  const LONG count = std::min<LONG>(g.readMarkCount, kMaxReadMarks);
  for (LONG i = 0; i < count; ++i)
    if (g.readMarks[i] != 0) state.marks.push_back(g.readMarks[i]);
  for (LONG m : CarriedReadMarks(state.index)) state.marks.push_back(m);
  std::sort(state.marks.begin(), state.marks.end());
  return state;
}

bool IsMarkedRead(const GroupState& state, const std::string& number) {
  int n = 0;
  if (!LeadingNumber(number.c_str(), n)) return false;
  return std::binary_search(state.marks.begin(), state.marks.end(), n);
}

// What a multi-line reply carried: its data lines, and how many of them hold
// a value after the article number (some servers send "2 " for an article
// without the header).
struct ReplyCount {
  long lines = 0;
  long values = 0;
};

// Streams the multi-line reply whose status line is in conn.line to `put`,
// as CopyReplyToFile does (every line as received, up to and including the
// lone "." line, or until the connection ends), and counts its data lines.
template <class Put>
ReplyCount CopyReplyCounting(nntp::ServerConnection& conn, Put put) {
  put(conn.line);
  ReplyCount count;
  while (conn.readLine()) {
    put(conn.line);
    // Only a whole line can end the reply or count as one.
    if (conn.lineIsContinuation()) continue;
    if (nntp::IsTerminatorLine(conn.line)) break;
    ++count.lines;
    if (!SectionLineValue(conn.line).empty()) ++count.values;
  }
  return count;
}

// Sends one XHDR command and reads its status line; true when data follows.
bool AskHeader(nntp::ServerConnection& conn, const char* header, long start) {
  if (!conn.send("xhdr %s %ld-\r\n", header, start)) return false;
  conn.limitReplyLines(kMaxHeaderReplyLines);
  return conn.readLine() && nntp::IsDataFollowing(conn.line);
}

// A 5xx reply: the server does not know the command or will not run it.
bool IsCommandRefused(const char* line) { return nntp::ReplyNumber(line) / 100 == 5; }

// Step by step as the server is asked: subject, from, lines. When the lines
// reply holds fewer values than there are subjects (a server that lists only
// the articles with a Lines: header, or sends empty values for the others),
// the server's computed ":lines" is asked too and takes the lines reply's
// place if it carries at least as many values - a server that knows no
// ":lines" may answer with no data at all. A reply without data leaves its
// section out. False, with the reply in conn.line and nothing written, when
// the server refuses XHDR itself: without subjects no section could be read.
bool DownloadSections(nntp::ServerConnection& conn, TextFile& header, HWND hwndMain, long start) {
  auto toFile = [&](const char* line) { header.puts(line); };
  long subjects = 0;
  if (AskHeader(conn, "subject", start)) subjects = CopyReplyCounting(conn, toFile).lines;
  else if (IsCommandRefused(conn.line)) return false;
  PostProgress(hwndMain, kProgressSubjects);
  if (AskHeader(conn, "from", start)) nntp::CopyReplyToFile(header, conn);
  PostProgress(hwndMain, kProgressAuthors);
  std::string lines;
  ReplyCount lineCount;
  const bool haveLines = AskHeader(conn, "lines", start);
  if (haveLines) lineCount = CopyReplyCounting(conn, [&](const char* line) { lines += line; });
  if (lineCount.values < subjects && AskHeader(conn, ":lines", start)) {
    std::string computed;
    const ReplyCount computedCount =
        CopyReplyCounting(conn, [&](const char* line) { computed += line; });
    if (computedCount.values >= lineCount.values || !haveLines) {
      header.puts(computed.c_str());
      return true;
    }
  }
  if (haveLines) header.puts(lines.c_str());
  return true;
}

// What the reference threads need when the header file came from XHDR: the
// Message-ID, References and Date of each article, asked for one header at
// a time. A header the server will not list is simply missing.
void AskThreadFields(nntp::ServerConnection& conn, long start, ArticleReferences& references) {
  struct Fields {
    std::string messageId, references, date;
  };
  std::map<long, Fields> byNumber;
  const struct {
    const char* header;
    std::string Fields::*field;
  } kAsked[] = {{"message-id", &Fields::messageId},
                {"references", &Fields::references},
                {"date", &Fields::date}};
  for (const auto& asked : kAsked) {
    if (!AskHeader(conn, asked.header, start)) continue;
    std::string* value = nullptr;
    while (conn.readLine()) {
      const bool lineStart = !conn.lineIsContinuation();
      if (lineStart && nntp::IsTerminatorLine(conn.line)) break;
      if (!lineStart) {  // the rest of a long line
        if (value) *value += StripLineEnd(conn.line);
        continue;
      }
      const std::string number = SectionLineNumber(conn.line);
      int n = 0;
      if (!LeadingNumber(number.c_str(), n)) n = 0;
      value = n > 0 ? &(byNumber[n].*asked.field) : nullptr;
      if (value) *value = SectionLineValue(conn.line);
    }
  }
  for (const auto& [n, f] : byNumber)
    references.add(std::to_string(n), f.references, f.messageId, f.date);
}

// The header file from the overview when the server offers one, else from
// three XHDR replies; XOVER is still tried when XHDR is refused. False when
// the server has neither: its refusal is then shown on the status line.
bool DownloadHeaders(nntp::ServerConnection& conn, const nntp::ServerCapabilities& caps,
                     TextFile& header, HWND hwndMain, long start, long last,
                     ArticleReferences& references, KeptThreadRecords* kept, bool threadFields,
                     nntp::StatusSink& status) {
  const bool overview = HeaderOverviewAllowed != 0;
  const OverviewCommand first = overview ? FirstOverviewCommand(caps) : OverviewCommand::None;
  auto progress = [hwndMain](LONG percent) { PostProgress(hwndMain, percent); };
  if (ReadOverviewSections(conn, first, start, last, header, &references, kept, progress) !=
      OverviewRead::NotOffered)
    return true;
  if (DownloadSections(conn, header, hwndMain, start)) {
    if (threadFields) AskThreadFields(conn, start, references);
    return true;
  }
  const std::string refusal = StripLineEnd(conn.line);
  if (overview && first != OverviewCommand::Xover &&
      ReadOverviewSections(conn, OverviewCommand::Xover, start, last, header, &references, kept,
                           progress) != OverviewRead::NotOffered)
    return true;
  status.show(refusal.c_str());
  return false;
}

// The online part of a load: connect, select the group, and download its
// headers into header.txt. False when the worker ends here (the reason is on
// StatusLine); *raised tells whether articles were left out to keep the newest.
// `kept` (when not null) collects the articles for the sorts when an
// overview is read.
bool FetchHeaders(nntp::WorkerScope& scope, HWND hwndMain, const HeaderStart& start, bool* raised,
                  ArticleReferences& references, KeptThreadRecords* kept) {
  const char* group = start.group;
  nntp::ServerConnection& conn = scope.connection();
  nntp::StatusSink& status = scope.status();
  nntp::NewsSessionArgs session(start.news);
  session.greeting = nntp::GreetingTest::Ignored;
  session.flag = nntp::GreetingFlag::Connected;
  session.group = group;
  switch (nntp::OpenNewsSession(conn, session, status)) {
    case nntp::NewsSession::Open: break;
    case nntp::NewsSession::NoSuchGroup: status.show(nntp::kTextNoSuchGroup); return false;
    default: return false;
  }
  nntp::GroupReply reply;
  const bool haveRange = nntp::IsGroupRange(reply, nntp::ParseGroupReply(conn.line, reply));
  const GroupState state = CopyGroupState(group);
  const bool threadFields = start.sortMethod == SortThreads;
  // The first article asked for: the subscription's start, raised to keep
  // the newest when the group holds more than the table.
  long first = state.startArticle < 0 ? 0 : state.startArticle;
  if (haveRange) first = HeaderRangeStart(first, reply.low, reply.high, kMaxArticles, raised);
  // The list the session read when it opened, else asked now that the group
  // is known to exist. A connection lost here offers nothing, and the reads
  // below end at once.
  nntp::ServerCapabilities caps;
  if (conn.capabilities())
    caps = *conn.capabilities();
  else
    nntp::AskCapabilities(conn, caps);
  bool downloaded;
  {
    TextFileRewrite header(kHeaderFileName, TextFileRewrite::Working);
    // Never leave the last group's file to be read as this one's.
    if (!header) {
      DosDelete(kHeaderFileName);
      status.show(kTextCannotSaveHeaderFile);
      return false;
    }
    status.show(kTextLoadingHeaders);
    downloaded = DownloadHeaders(conn, caps, header.file(), hwndMain, first,
                                 haveRange ? reply.high : -1, references, kept,
                                 threadFields, status);
    // A reply cut short (closed, silent, too long) leaves a partial list:
    // the load ends here rather than show it as the group's.
    if (downloaded && conn.lost()) {
      status.show(conn.endText());
      downloaded = false;
    }
    conn.close();
    if (downloaded && !header.commit()) {
      DosDelete(kHeaderFileName);
      status.show(kTextCannotSaveHeaderFile);
      downloaded = false;
    }
    if (downloaded) PostProgress(hwndMain, kProgressComplete);
  }
  PostProgress(hwndMain, kProgressClear);
  return downloaded;
}

void SetArticleTitle() {
  std::string first, last;
  ArticleTableRange(first, last);
  char title[kArticleTitleBytes];
  std::snprintf(title, sizeof title, "Article List %s-%s", first.c_str(), last.c_str());
  WinPostWindowText(ArticlePanelTitle, title);
}

// Items already in the list (the opener normally empties it) meet the kill
// patterns as the new ones do.
void KillExistingItems(const std::vector<std::string>& patterns) {
  const LONG count = LONGFROMMR(WinSendMsg(ArticleListBox, LM_QUERYITEMCOUNT, 0, 0));
  if (count <= 0 || patterns.empty()) return;
  std::vector<std::string> items;
  for (LONG k = 0; k < count; ++k) {
    char text[kHeaderLineBytes * 4] = {};
    WinSendMsg(ArticleListBox, LM_QUERYITEMTEXT, MPFROM2SHORT(static_cast<SHORT>(k), sizeof text),
               MPFROMP(text));
    items.emplace_back(text);
  }
  const std::vector<bool> kept = ItemsKept(items, patterns);
  for (LONG k = count - 1; k >= 0; --k)
    if (!kept[static_cast<std::size_t>(k)]) WinSendMsg(ArticleListBox, LM_DELETEITEM, MPFROMLONG(k), 0);
}

SHORT InsertPlace(int sortMethod) {
  switch (sortMethod) {
    case SortAscending: return LIT_SORTASCENDING;
    case SortDescending: return LIT_SORTDESCENDING;
    default: return LIT_END;
  }
}

// Items at the end of the list go to it in blocks of this many: while the
// worker builds the rest, the main thread inserts the blocks already built.
constexpr std::size_t kItemsPerBlock = 4096;

// The items of a load, built end to end in blocks (each item followed by a
// NUL: one allocation per block rather than one per item) and handed to
// ArticleListBox. For items at the end of the list each full block is
// posted as soon as the next item is built; the last block is sent, and
// when that returns the list has taken every block (messages from one
// thread reach a window in the order they were posted and sent). A sorted
// insert takes all items in one block, as one batch.
class ListItems {
 public:
  explicit ListItems(SHORT place)
      : place_(place), perBlock_(place == LIT_END ? kItemsPerBlock : SIZE_MAX) {}
  ~ListItems() {
    // However the fill ends, no block is freed before the list took it.
    if (posted_) WinSendMsg(ArticleListBox, LM_QUERYITEMCOUNT, 0, 0);
  }
  ListItems(const ListItems&) = delete;
  ListItems& operator=(const ListItems&) = delete;

  // The buffer the next item is appended to; a full block goes to the list
  // first.
  std::string& text() {
    if (blocks_.empty() || blocks_.back()->starts.size() == perBlock_) {
      if (!blocks_.empty()) post(*blocks_.back());
      blocks_.push_back(std::make_unique<Block>());
    }
    return blocks_.back()->text;
  }
  // The item appended from `start` stays in the list.
  void keep(std::size_t start) {
    Block& b = *blocks_.back();
    b.text.push_back('\0');
    b.starts.push_back(start);
  }
  // Sends the last block; false when there was nothing to send.
  bool finish() {
    if (blocks_.empty() || blocks_.back()->starts.empty()) return false;
    Block& b = *blocks_.back();
    const MPARAM info = prepare(b);
    WinSendMsg(ArticleListBox, LM_INSERTMULTITEMS, info, MPFROMP(b.texts.data()));
    posted_ = false;
    return true;
  }

 private:
  struct Block {
    std::string text;
    std::vector<std::size_t> starts;
    std::vector<const char*> texts;
    LBOXINFO info{};
  };

  MPARAM prepare(Block& b) {
    b.texts.reserve(b.starts.size());
    for (std::size_t start : b.starts) b.texts.push_back(b.text.data() + start);
    b.info = LBOXINFO{place_, static_cast<ULONG>(b.texts.size()), 0, 0};
    return MPFROMP(&b.info);
  }
  void post(Block& b) {
    const MPARAM info = prepare(b);
    if (WinPostMsg(ArticleListBox, LM_INSERTMULTITEMS, info, MPFROMP(b.texts.data()))) posted_ = true;
  }

  SHORT place_;
  std::size_t perBlock_;
  std::vector<std::unique_ptr<Block>> blocks_;
  bool posted_ = false;  // a block posted and not yet followed by a send
};

// Items of the unread entries into `items`, in table order, without those
// `kill` kills (each item is tested as soon as it is built); progress is
// posted each time the percentage of entries done changes.
void BuildItems(HWND hwndMain, const GroupState& state, int sortMethod, KillFilter& kill,
                ListItems& items) {
  LONG count;
  {
    ArticleTableGuard guard;
    count = articleCount.load();
    for (LONG k = 0; k < count; ++k) {
      if (IsMarkedRead(state, ArticleTable[k].number)) continue;
      std::string& text = items.text();
      const std::size_t start = text.size();
      AppendArticleLine(text, kMarkerUnread, ArticleTable[k], sortMethod);
      if (kill.kills(std::string_view(text).substr(start)))
        text.resize(start);
      else
        items.keep(start);
    }
  }
  LONG shown = 0;
  for (LONG k = 0; k < count; ++k) {
    const LONG percent = static_cast<LONG>((static_cast<long long>(k) + 1) * 100 / count);
    if (percent != shown) PostProgress(hwndMain, percent);
    shown = percent;
  }
}

// The unread articles into ArticleListBox, without those a kill pattern
// matches.
void FillArticleList(HWND hwndMain, const GroupState& state, int sortMethod) {
  const std::vector<std::string> patterns = QueryKillPatterns(KillListBox);
  KillExistingItems(patterns);
  KillFilter kill(patterns);
  ListItems items(InsertPlace(sortMethod));
  BuildItems(hwndMain, state, sortMethod, kill, items);
  items.finish();
}

}  // namespace

std::atomic<int> HeaderOverviewAllowed{1};

long HeaderRangeStart(long startArticle, long low, long high, long capacity, bool* leftOut) {
  const long newest = high - capacity + 1;
  // Nothing is left out when the server holds nothing below the newest.
  if (leftOut) *leftOut = newest > startArticle && newest > low;
  return newest > startArticle ? newest : startArticle;
}

void HeaderWorker(HWND hwndMain, HeaderStart& start) {
  nntp::WorkerScope scope(StatusLine, HeaderBusy, 0);
  HeaderBusy = 1;
  ListFill listFill(hwndMain);
  DosDelete(kSortFileName);
  const char* group = start.group;
  const int sortMethod = start.sortMethod;
  bool raised = false;
  ArticleReferences references;
  const bool threaded = sortMethod == SortThreaded || sortMethod == SortThreads;
  // The sorts take the articles collected while an overview arrived rather
  // than read header.txt back.
  KeptThreadRecords kept;
  if (Connected == 0) raised = buildOfflineHeaderFile(group, references);
  else if (!FetchHeaders(scope, hwndMain, start, &raised, references, threaded ? &kept : nullptr))
    return;

  // The sort file goes on being written while the list fills from the
  // table made of the same records.
  SortFileWriting sortWriting;
  bool madeTable = false;
  if (sortMethod == SortThreaded)
    madeTable = ThreadSortToArticleTable(kHeaderFileName, kSortFileName, StatusLine, &kept, sortWriting);
  else if (sortMethod == SortThreads)
    madeTable = ReferenceThreadSortToArticleTable(kHeaderFileName, kSortFileName, references,
                                                  StatusLine, &kept, sortWriting);
  if (!madeTable) {
    const bool fromSort = threaded && OsFileExists(kSortFileName);
    LoadArticleTable(fromSort ? kSortFileName : kHeaderFileName, threaded);
  }
  SetArticleTableGroup(group);
  ReplaceGroupReferences(std::move(references));

  listFill.cover();
  const GroupState state = CopyGroupState(group);
  currentGroupIndex = state.index;
  SetArticleTitle();
  FillArticleList(hwndMain, state, sortMethod);
  if (!sortWriting.finish()) {
    // Without its sort file the group reads as a load without one would
    // have it: in the server's order, from header.txt.
    LoadArticleTable(kHeaderFileName, threaded);
    WinSendMsg(ArticleListBox, LM_DELETEALL, 0, 0);
    FillArticleList(hwndMain, state, sortMethod);
  }

  listFill.uncover();
  PostProgress(hwndMain, kProgressClear);
  scope.status().show(raised ? kTextNewestOnly : kTextHeadersDone);
}

bool StartHeaderWorker(HWND hwndMain) {
  int idle = 0;
  if (!HeaderBusy.compare_exchange_strong(idle, 1)) {
    WinSetWindowText(StatusLine, kTextBusyLoadingOtherGroup);
    return false;
  }
  HeaderStart start{nntp::CopyNewsServerSettings(), {}, settings.sortMethod};
  CopyCurrentGroup(start.group, sizeof start.group);
  if (!StartWorker(HeaderWorker, hwndMain, start)) {
    HeaderBusy = 0;
    return false;
  }
  return true;
}
