// The load of group.lst into the all-groups list, and its starter.
#include "nntp/group_list_loader.h"

#include "shell/flags.h"
#include "shell/messages.h"
#include "shell/window_ids.h"
#include "data/settings.h"
#include "data/text_lines.h"
#include "nntp/group_list_worker.h"
#include "nntp/status_sink.h"
#include "platform/os/textfile.h"
#include "platform/os/thread.h"
#include "platform/pm/pm.h"
#include "platform/pm/pmthread.h"

#include <cstdio>
#include <cstring>
#include <mutex>

AllGroupsTable AllGroupsList;

namespace {

// group.lst is read in pieces of this size; a longer line arrives in pieces
// and its words are put together again.
constexpr int kListPieceBytes = 1024;

// Names shorter than this are never group names ("." and the like).
constexpr std::size_t kMinGroupNameChars = 4;

// Held for a whole load, so a load started while another runs (a refresh
// that finishes while the first list is still being inserted) waits for it
// instead of filling the same table at the same time. Only loader threads
// take it, never the main thread, so the window calls made under it cannot
// wait on its holder.
std::mutex& LoaderRunMutex() {
  static std::mutex m;
  return m;
}

// Collects the words of the file one character at a time, whatever piece
// boundaries the reading makes.
class NameCollector {
 public:
  void add(char c) {
    if (IsWordBreak(c)) {
      endWord();
      return;
    }
    if (length_ < kAllGroupNameChars)
      word_[length_++] = c;
    else
      tooLong_ = true;
  }

  void endWord() {
    if (!tooLong_ && length_ >= kMinGroupNameChars && std::memchr(word_, '.', length_)) store();
    length_ = 0;
    tooLong_ = false;
  }

  bool full() const { return result_.truncated; }
  GroupListRead result() const { return result_; }

 private:
  void store() {
    if (AllGroupsList.count == static_cast<LONG>(kMaxAllGroups)) {
      result_.truncated = true;
      return;
    }
    char* entry = AllGroupsList.names[AllGroupsList.count];
    std::memcpy(entry, word_, length_);
    entry[length_] = '\0';
    AllGroupsList.refs[AllGroupsList.count] = entry;
    result_.names = ++AllGroupsList.count;
  }

  char word_[kAllGroupNameBytes] = {};
  std::size_t length_ = 0;
  bool tooLong_ = false;
  GroupListRead result_;
};

// Decrements the count of running loads on every way out.
class LoadRun {
 public:
  LoadRun() = default;
  ~LoadRun() { --GroupListLoadsActive; }
  LoadRun(const LoadRun&) = delete;
  LoadRun& operator=(const LoadRun&) = delete;
};

// GroupsBusy, set by whoever started the load, is clear when it ends.
class GroupsBusyClear {
 public:
  GroupsBusyClear() = default;
  ~GroupsBusyClear() { GroupsBusy = 0; }
  GroupsBusyClear(const GroupsBusyClear&) = delete;
  GroupsBusyClear& operator=(const GroupsBusyClear&) = delete;
};

// The children of the main window the load was started for. A load is never
// waited for, so it may outlive that window (a test's window, say); it then
// addresses windows that are gone, which does nothing, and never another
// main window's lists.
struct LoadWindows {
  HWND statusLine, allGroups, title;
};

LoadWindows WindowsOf(HWND hwndMain) {
  return {WinWindowFromID(hwndMain, WID_STATUS_LINE), WinWindowFromID(hwndMain, WID_ALL_GROUPS_LIST),
          WinWindowFromID(hwndMain, WID_GROUPS_TITLE)};
}

void InsertAllNames(HWND list) {
  WinSendMsg(list, LM_DELETEALL, 0, 0);
  LBOXINFO info{};
  info.lItemIndex = LIT_SORTASCENDING;
  info.ulItemCount = static_cast<ULONG>(AllGroupsList.count);
  if (info.ulItemCount > 0)
    WinSendMsg(list, LM_INSERTMULTITEMS, MPFROMP(&info), MPFROMP(AllGroupsList.refs));
}

void ShowLoadResult(nntp::StatusSink& status, const GroupListRead& read) {
  if (!read.truncated) {
    status.show(kTextListLoaded);
    return;
  }
  char text[96];
  std::snprintf(text, sizeof text, kFormatListTruncated, static_cast<int>(kMaxAllGroups));
  status.show(text);
}

// The all-groups list takes the groups panel (the window places it) under
// the title with the count.
void ShowAllGroupsPanel(HWND hwndMain, const LoadWindows& w, LONG count) {
  WinSendMsg(hwndMain, UM_SHOWALLGROUPS, 0, 0);
  char title[64];
  std::snprintf(title, sizeof title, kFormatAllGroupsTitle, static_cast<int>(count));
  WinSetWindowText(w.title, title);
}

}  // namespace

GroupListRead ReadGroupListFile(const char* fileName) {
  AllGroupsList.count = 0;
  NameCollector names;
  TextFile file(fileName, TextFile::Read);
  if (!file) return names.result();
  char piece[kListPieceBytes];
  bool inFirstLine = true;
  while (!names.full() && file.gets(piece, sizeof piece)) {
    const std::size_t n = std::strlen(piece);
    if (inFirstLine) {
      inFirstLine = n == 0 || piece[n - 1] != '\n';
      continue;
    }
    for (std::size_t i = 0; i < n && !names.full(); ++i) names.add(piece[i]);
  }
  names.endWord();
  return names.result();
}

void GroupListLoader(HWND hwndMain) {
  PmThreadRegistration registration;
  LoadRun run;
  GroupsBusyClear groupsBusy;
  std::lock_guard<std::mutex> one(LoaderRunMutex());
  // Taken as the load begins, so a list that becomes ready meanwhile is
  // loaded by the next run rather than forgotten.
  if (GroupListPending.exchange(0) == 0) return;
  const LoadWindows w = WindowsOf(hwndMain);
  nntp::StatusWindow status(w.statusLine);
  status.show(kTextLoadingNewsgroups);
  WinEnableWindowUpdate(w.allGroups, FALSE);
  const GroupListRead read = ReadGroupListFile(kGroupListFileName);
  SetGroupCount(read.names);
  InsertAllNames(w.allGroups);
  ShowLoadResult(status, read);
  WinEnableWindowUpdate(w.allGroups, TRUE);
  if (!WinIsWindow(registration.hab(), hwndMain)) return;
  AllGroupsLoaded = 1;
  ShowAllGroupsPanel(hwndMain, w, read.names);
  WinPostMsg(hwndMain, UM_PROGRESS, MPFROMLONG(-1), 0);
}

void StartGroupListLoader(HWND hwndMain) {
  ++GroupListLoadsActive;
  if (!StartWorker(GroupListLoader, hwndMain)) {
    --GroupListLoadsActive;
    GroupsBusy = 0;
  }
}
