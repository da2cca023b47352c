// The connect-and-update worker and its starter.
//
// group.sub is read into the table whole, under the table's lock, before any
// server exchange; the counts and the range check of the marks then work on
// the table one record at a time. So the table other threads see is never a
// partial one - not while the run waits for the server, not after a 480 -
// and a write of group.sub from the main thread loses nothing.
#include "nntp/connect_worker.h"

#include "shell/flags.h"
#include "shell/windows.h"
#include "shell/list_items.h"
#include "data/subscribed_table.h"
#include "nntp/news_session.h"
#include "nntp/queued_posts.h"
#include "nntp/server_connection.h"
#include "nntp/worker_scope.h"
#include "offline/offline_count.h"
#include "platform/os/services.h"
#include "platform/os/thread.h"
#include "platform/pm/pm.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// GroupsBusy is set once the list is being rebuilt and cleared when the run
// ends, however it ends; a run that never rebuilt leaves it alone.
class GroupsBusyHold {
 public:
  GroupsBusyHold() = default;
  ~GroupsBusyHold() {
    if (held_) GroupsBusy = 0;
  }
  GroupsBusyHold(const GroupsBusyHold&) = delete;
  GroupsBusyHold& operator=(const GroupsBusyHold&) = delete;
  void set() {
    held_ = true;
    GroupsBusy = 1;
  }

 private:
  bool held_ = false;
};

// Where a group's unread articles lie, from its startArticle and the
// server's group reply; marks outside [lower, high] say nothing any more.
struct UnreadWindow {
  std::uint32_t lower = 0;
  std::uint32_t high = 0;
  long unread = 0;  // before the marks inside the window are taken off
};

// startArticle is the first article that may be unread, so from it to the
// server's highest there are high - S + 1 (none when S is one past the
// highest). A start of 0 (never caught up), one below the server's lowest or
// past its end (the server renumbered) counts the server's estimate instead.
UnreadWindow ComputeUnreadWindow(long startArticle, const nntp::GroupReply& reply) {
  const long long s = std::llabs(static_cast<long long>(startArticle));
  UnreadWindow w;
  w.high = static_cast<std::uint32_t>(reply.high);
  if (s > 0 && reply.low <= s && s <= static_cast<long long>(reply.high) + 1) {
    w.lower = static_cast<std::uint32_t>(s);
    w.unread = static_cast<long>(reply.high - s + 1);
  } else {
    w.lower = static_cast<std::uint32_t>(reply.low);
    w.unread = reply.count;
  }
  return w;
}

// Marks are compared as unsigned numbers, so a negative one never lies inside.
bool MarkInWindow(LONG mark, const UnreadWindow& w) {
  const auto m = static_cast<std::uint32_t>(mark);
  return w.lower <= m && m <= w.high;
}

// Drops the marks of record `index` that lie outside the window and returns
// the unread count. The record is left alone (count 0) when it no longer
// holds `name` - unsubscribed while the server was asked.
long ApplyGroupReply(int index, const char* name, const nntp::GroupReply& reply) {
  SubscribedTableGuard guard;
  if (index >= subscribedCount) return 0;
  SubscribedGroup& g = SubscribedTable[index];
  if (std::strcmp(g.name, name) != 0) return 0;
  const UnreadWindow w = ComputeUnreadWindow(g.startArticle, reply);
  long unread = w.unread;
  LONG kept = 0;
  for (LONG i = 0; i < g.readMarkCount; ++i) {
    const LONG m = g.readMarks[i];
    if (m == 0 || !MarkInWindow(m, w)) continue;
    g.readMarks[kept++] = m;
    --unread;
  }
  g.readMarkCount = kept;
  return unread;
}

// Fills the table from group.sub as one step. False when there is no file
// (the table then stays as it was).
bool ReadSubscriptions() {
  SubscribedTableGuard guard;
  return ReadGroupFile();
}

// The name of record `index`, copied out of the table; empty for a slot
// without a group.
void CopyGroupName(int index, char (&name)[kGroupNameBytes]) {
  SubscribedTableGuard guard;
  name[0] = '\0';
  if (index < subscribedCount) std::memcpy(name, SubscribedTable[index].name, sizeof name);
  name[sizeof name - 1] = '\0';
}

int SubscribedCountNow() {
  SubscribedTableGuard guard;
  return subscribedCount;
}

// The group's item at the end of the list; a negative count shows as 0.
void InsertGroupItem(const char* name, long count) {
  char item[kListItemBytes];
  FormatSubscribedItem(item, sizeof item, count < 0 ? 0 : count, name, false);
  WinSendMsg(SubscribedListBox, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(item));
}

// Adds the group's item unless the group is listed already.
void ListGroup(const char* name, long count) {
  if (FindGroupItem(name) < 0) InsertGroupItem(name, count);
}

void ShowError(HWND hwndMain, const char* text, const char* caption) {
  WinMessageBox(HWND_DESKTOP, hwndMain, text, caption, 0, MB_OK | MB_ERROR | MB_MOVEABLE);
}

void RefuseLogin(nntp::StatusSink& status) {
  status.show(nntp::kTextLoginRefused);
  DosBeep(nntp::kRefusedLoginBeepHz, nntp::kRefusedLoginBeepMs);
}

// The counts the list showed before this run emptied it, by group name.
class PreviousCounts {
 public:
  // Reads every item of SubscribedListBox; called before the list is emptied.
  void take() {
    counts_.clear();
    const LONG items = LONGFROMMR(WinSendMsg(SubscribedListBox, LM_QUERYITEMCOUNT, 0, 0));
    for (LONG k = 0; k < items; ++k) {
      char text[kListItemBytes] = {};
      WinSendMsg(SubscribedListBox, LM_QUERYITEMTEXT,
                 MPFROM2SHORT(static_cast<SHORT>(k), static_cast<SHORT>(sizeof text)), MPFROMP(text));
      char name[kGroupNameBytes];
      GroupNameFromItem(text, name, sizeof name);
      if (name[0] != '\0') counts_.emplace_back(name, std::atol(text));
    }
  }
  // 0 for a group the list did not show.
  long of(const char* name) const {
    for (const auto& [group, count] : counts_)
      if (group == name) return count;
    return 0;
  }

 private:
  std::vector<std::pair<std::string, long>> counts_;
};

enum class GroupsOutcome { Complete, LoginRefused, ConnectionLost, Refused };

struct GroupsResult {
  GroupsOutcome outcome = GroupsOutcome::Complete;
  int stoppedAt = 0;  // the record the run stopped at, when it did not complete
};

// A reply that refuses the service rather than one group: the server will
// answer no group after it (Cyrus without a login says "400" and closes).
bool RefusesService(int code) {
  return code >= 400 && code != nntp::kReplyNoSuchGroup && code != nntp::kReplyAuthRequired;
}

// Asks the server for every subscribed group and lists it with its count.
GroupsResult UpdateGroups(nntp::ServerConnection& conn, nntp::StatusSink& status,
                          GroupsBusyHold& groupsBusy) {
  if (!ReadSubscriptions()) return {};
  const int count = SubscribedCountNow();
  for (int i = 0; i < count; ++i) {
    char name[kGroupNameBytes];
    CopyGroupName(i, name);
    if (name[0] == '\0') continue;
    groupsBusy.set();
    status.show(kTextUpdatingNewsgroups);
    // A name that cannot stand in a command is never sent; its count is 0.
    if (!nntp::IsCommandArgument(name)) {
      ListGroup(name, 0);
      continue;
    }
    if (!nntp::SelectGroup(conn, name)) return {GroupsOutcome::ConnectionLost, i};
    nntp::GroupReply reply;
    const int numbers = nntp::ParseGroupReply(conn.line, reply);
    if (reply.code == nntp::kReplyAuthRequired) return {GroupsOutcome::LoginRefused, i};
    if (RefusesService(reply.code)) return {GroupsOutcome::Refused, i};
    // Only a whole group reply carries a range; any other reply (a group the
    // server lacks for a while, a 211 short of a number) keeps the marks.
    const long unread =
        nntp::IsGroupRange(reply, numbers) ? ApplyGroupReply(i, name, reply) : 0;
    ListGroup(name, unread);
  }
  return {};
}

// The groups from record `from` on were not asked: they are listed with the
// counts they showed before, so a run cut short drops none of them.
void ListUnaskedGroups(int from, const PreviousCounts& previous) {
  const int count = SubscribedCountNow();
  for (int i = from; i < count; ++i) {
    char name[kGroupNameBytes];
    CopyGroupName(i, name);
    if (name[0] != '\0') ListGroup(name, previous.of(name));
  }
}

void RunOffline(HWND hwndMain, nntp::StatusSink& status, GroupsBusyHold& groupsBusy);

void RunOnline(HWND hwndMain, const ConnectStart& start, nntp::WorkerScope& scope,
               GroupsBusyHold& groupsBusy) {
  nntp::ServerConnection& conn = scope.connection();
  nntp::StatusSink& status = scope.status();
  nntp::NewsSessionArgs session(start.news);
  session.greeting = nntp::GreetingTest::Posting;
  PreviousCounts previous;
  session.afterGreeting = [&status, &previous] {
    status.show(kTextConnectionEstablished);
    previous.take();
    WinSendMsg(SubscribedListBox, LM_DELETEALL, 0, 0);
  };
  switch (nntp::OpenNewsSession(conn, session, status)) {
    case nntp::NewsSession::Open: break;
    // An unreachable server means reading from the offline file.
    case nntp::NewsSession::NoConnection: RunOffline(hwndMain, status, groupsBusy); return;
    case nntp::NewsSession::NoGreeting:
    case nntp::NewsSession::GreetingRefused:
      conn.close();
      Connected = 0;
      ShowError(hwndMain, kTextTryAgain, kCaptionConnectionFailed);
      status.show(nntp::kTextConnectionFailed);
      return;
    case nntp::NewsSession::Insecure:
    case nntp::NewsSession::LoginFailed:
    case nntp::NewsSession::NoSuchGroup: return;
  }
  const GroupsResult groups = UpdateGroups(conn, status, groupsBusy);
  switch (groups.outcome) {
    case GroupsOutcome::Complete: break;
    case GroupsOutcome::LoginRefused: RefuseLogin(status); return;
    case GroupsOutcome::ConnectionLost:
      ListUnaskedGroups(groups.stoppedAt, previous);
      Connected = 0;
      status.show(conn.endText());
      return;
    case GroupsOutcome::Refused:
      ListUnaskedGroups(groups.stoppedAt, previous);
      nntp::ShowReplyLine(status, conn.line);
      conn.close();
      Connected = 0;
      return;
  }
  const nntp::QueuedPostsResult posts = nntp::SendQueuedPosts(conn, status);
  conn.close();
  // The queue stays for the next run, but a run whose connection ended is
  // not a complete one: "Done." would hide that nothing more was posted.
  if (posts.connectionLost) {
    Connected = 0;
    status.show(conn.endText());
    return;
  }
  status.show(GroupFileCarriesMore() ? kTextDoneTableFull : kTextDone);
  Connected = 1;
}

void RunOffline(HWND hwndMain, nntp::StatusSink& status, GroupsBusyHold& groupsBusy) {
  Connected = 0;
  WinSendMsg(SubscribedListBox, LM_DELETEALL, 0, 0);
  bool fileMissing = false;
  if (ReadSubscriptions()) {
    const int count = SubscribedCountNow();
    for (int i = 0; i < count; ++i) {
      char name[kGroupNameBytes];
      CopyGroupName(i, name);
      if (name[0] == '\0') continue;
      groupsBusy.set();
      if (FindGroupItem(name) >= 0) continue;
      const int articles = countOfflineArticles(i);
      if (articles < 0) fileMissing = true;
      InsertGroupItem(name, articles);
    }
  }
  status.show(kTextOffline);
  if (fileMissing) {
    ShowError(hwndMain, kTextTryAgain, kCaptionOfflineFileMissing);
    status.show(nntp::kTextConnectionFailed);
  }
}

}  // namespace

void ConnectWorker(HWND hwndMain, ConnectStart& start) {
  nntp::WorkerScope scope(StatusLine, ConnectActive, 0);
  GroupsBusyHold groupsBusy;
  scope.status().show(kTextConnecting);
  ConnectStarted = 1;
  if (OnlineMode == 0) {
    RunOffline(hwndMain, scope.status(), groupsBusy);
    return;
  }
  RunOnline(hwndMain, start, scope, groupsBusy);
}

namespace {

constexpr int kKeepMode = -1;

void StartRun(HWND hwndMain, int onlineMode) {
  int idle = 0;
  if (!ConnectActive.compare_exchange_strong(idle, 1)) {
    WinSetWindowText(StatusLine, kTextStillUpdating);
    return;
  }
  if (onlineMode != kKeepMode) OnlineMode = onlineMode;
  if (!StartWorker(ConnectWorker, hwndMain, ConnectStart{nntp::CopyNewsServerSettings()}))
    ConnectActive = 0;
}

}  // namespace

void StartConnectWorker(HWND hwndMain) { StartRun(hwndMain, kKeepMode); }

void StartConnectWorkerInMode(HWND hwndMain, int onlineMode) { StartRun(hwndMain, onlineMode); }
