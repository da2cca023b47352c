// The subscribe worker and its starter.
//
// Each run works on a copy of the group name made by its starter, not on the
// shared current group, so subscribing never changes which group the read
// marks and the header loader act on.
#include "nntp/subscribe_worker.h"

#include "shell/flags.h"
#include "shell/windows.h"
#include "shell/list_items.h"
#include "data/article_table.h"
#include "data/subscribed_table.h"
#include "nntp/news_session.h"
#include "nntp/server_connection.h"
#include "nntp/worker_scope.h"
#include "platform/os/thread.h"
#include "platform/pm/pm.h"

#include <cstdio>
#include <cstring>

namespace {

enum class AddResult { Added, AddedNotSaved, AlreadySubscribed, NameTooLong, TableFull };

// One step under the table's lock: the whole-name lookup, the new record and
// the rewrite of group.sub. An empty table may be one that group.sub has not
// been read into yet (a subscription while the first connect-and-update run
// waits for the server); the file is read first, so the subscriptions it
// holds are kept, not replaced by this one.
AddResult AddSubscription(const char* name) {
  SubscribedTableGuard guard;
  if (subscribedCount == 0) ReadGroupFile();
  if (FindSubscribedGroup(name) >= 0) return AddResult::AlreadySubscribed;
  if (std::strlen(name) >= kGroupNameBytes) return AddResult::NameTooLong;
  if (AppendSubscribedGroup(name, 0) < 0) return AddResult::TableFull;
  return WriteGroupFile() ? AddResult::Added : AddResult::AddedNotSaved;
}

// A run of the connect-and-update worker may be listing the groups afresh
// meanwhile and list this one itself; it is listed once.
void ListNewGroup(const char* name, long count) {
  if (FindGroupItem(name) >= 0) return;
  char item[kListItemBytes];
  FormatSubscribedItem(item, sizeof item, count, name, true);
  WinSendMsg(SubscribedListBox, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(item));
}

// Asks the server for the group: true with its estimated article count when
// it exists (a whole "211 count low high" reply; a count from a damaged one
// would stand in the list until the next update).
bool GroupExists(nntp::ServerConnection& conn, const char* group, long& count) {
  if (!nntp::SelectGroup(conn, group)) return false;
  nntp::GroupReply reply;
  const int found = nntp::ParseGroupReply(conn.line, reply);
  count = reply.count;
  return nntp::IsGroupRange(reply, found);
}

}  // namespace

void SubscribeWorker(HWND, SubscribeStart& start) {
  nntp::WorkerScope scope(StatusLine, SubscribeIdle, 1);
  SubscribeIdle = 0;
  const char* group = start.group;
  nntp::StatusSink& status = scope.status();
  if (ConnectStarted == 0) {
    status.show(kTextNoConnectionMade);
    return;
  }
  status.show(kTextSubscribing);
  nntp::ServerConnection& conn = scope.connection();
  // Any greeting lets the run go on; none at all (closed, or silent past the
  // read limit) ends it, rather than waiting once more for a group reply.
  nntp::NewsSessionArgs session(start.news);
  session.greeting = nntp::GreetingTest::Arrived;
  session.flag = nntp::GreetingFlag::ConnectStarted;
  switch (nntp::OpenNewsSession(conn, session, status)) {
    case nntp::NewsSession::Open: break;
    case nntp::NewsSession::NoGreeting: status.show(nntp::kTextConnectionFailed); return;
    case nntp::NewsSession::NoConnection:
    case nntp::NewsSession::GreetingRefused:
    case nntp::NewsSession::Insecure:
    case nntp::NewsSession::LoginFailed:
    case nntp::NewsSession::NoSuchGroup: return;
  }
  long count = 0;
  if (!GroupExists(conn, group, count)) {
    // A reply cut off for its time or size says so; any other, as refused.
    const char* why = conn.endText();
    status.show(conn.lost() && why != nntp::kTextConnectionFailed ? why : kTextNotSubscribed);
    return;
  }
  conn.close();
  const AddResult added = AddSubscription(group);
  switch (added) {
    case AddResult::AlreadySubscribed: status.show(kTextAlreadySubscribed); return;
    case AddResult::NameTooLong: status.show(kTextGroupNameTooLong); return;
    case AddResult::TableFull: status.show(kTextTooManyGroups); return;
    case AddResult::Added:
    case AddResult::AddedNotSaved: break;
  }
  ListNewGroup(group, count);
  status.show(added == AddResult::Added ? kTextSubscribed : kTextCannotSaveGroupFile);
}

void StartSubscribeWorker(HWND window, const char* groupName) {
  if (!groupName || groupName[0] == '\0') return;
  int idle = 1;
  if (!SubscribeIdle.compare_exchange_strong(idle, 0)) {
    WinSetWindowText(StatusLine, kTextStillSubscribing);
    return;
  }
  SubscribeStart start{nntp::CopyNewsServerSettings(), {}};
  std::snprintf(start.group, kCurrentGroupChars + 1, "%s", groupName);
  if (!StartWorker(SubscribeWorker, window, start)) SubscribeIdle = 1;
}
