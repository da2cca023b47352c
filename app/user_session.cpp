// Log In and Log Out: one user's lists, tables and files are put away before
// the next user's are taken up, so nothing of one user is ever written into
// another's directory or into the start directory.
#include "app/login.h"

#include "app/command_handlers.h"
#include "app/read_state.h"
#include "app/shutdown.h"
#include "app/startup.h"
#include "articles/article_worker.h"
#include "data/article_references.h"
#include "data/article_table.h"
#include "data/settings.h"
#include "data/subscribed_table.h"
#include "data/user_table.h"
#include "nntp/connect_worker.h"
#include "nntp/queued_posts.h"
#include "offline/offline_worker.h"
#include "platform/os/services.h"
#include "platform/pm/pm.h"
#include "shell/flags.h"
#include "shell/windows.h"
#include "uudecode/decode_queue.h"

#include <atomic>

namespace {

inline constexpr char kTextStillWorking[] = "Busy, Log In or Log Out when the work is done.";
inline constexpr char kArticleTitleText[] = "Article List";

std::atomic<bool> loggedOut{false};

// A worker writing into the user directory by bare names would write into
// the next one once the directory changes.
bool WorkersRunning() {
  return HeaderBusy != 0 || ArticleWorkerActive() || ConnectActive != 0 || DecodeBusy != 0 ||
         GroupsBusy != 0 || SubscribeIdle == 0 || OfflineActive != 0 || nntp::PostQueueDrainer != 0 ||
         PrintsRunning != 0;
}

// Saves what closing saves, removes the working files, and empties every
// list and table that holds the user's data; then the directory is let go.
void PutAwayUser(HWND hwndMain) {
  SaveUserFiles(hwndMain, true);
  for (const char* name : kWorkingFiles) DosDelete(name);
  ClearSubscribedTable();
  ReplaceArticleTable(nullptr, 0);
  SetArticleTableGroup("");
  ReplaceGroupReferences(ArticleReferences{});
  SetCurrentGroup("");
  SetCurrentArticle("");
  currentGroupIndex = -1;
  ClearDecodeQueue();
  for (HWND list : {SubscribedListBox, AllGroupsListBox, ArticleListBox, KillListBox, DecodeQueueListBox})
    WinSendMsg(list, LM_DELETEALL, 0, 0);
  AllGroupsLoaded = 0;
  WinSetWindowText(ArticleView, "");
  WinSetWindowText(ArticlePanelTitle, kArticleTitleText);
  WinSetWindowText(StatusLine, "");
  settings = Settings{};
  LeaveUserDirectory();
  loggedOut = true;
}

// The new LoggedInUser's directory and files, as the start-up takes them.
void TakeUpUser(HWND hwndMain) {
  if (!EnterUserDirectory(hwndMain)) return;
  loggedOut = false;
  LoadUserSession(hwndMain);
}

}  // namespace

bool LoggedOut() { return loggedOut; }

void CmdLogIn(HWND hwndMain) {
  if (!UserListReadable()) return;
  if (WorkersRunning()) {
    WinSetWindowText(StatusLine, kTextStillWorking);
    return;
  }
  if (!RunLoginDialog(hwndMain)) return;
  if (!loggedOut) PutAwayUser(hwndMain);
  TakeUpUser(hwndMain);
}

void CmdLogOut(HWND hwndMain) {
  if (!UserListReadable()) return;
  if (WorkersRunning()) {
    WinSetWindowText(StatusLine, kTextStillWorking);
    return;
  }
  PutAwayUser(hwndMain);
  if (!RunLoginDialog(hwndMain)) {
    WinMessageBox(HWND_DESKTOP, hwndMain, "Incorrect Password or Username.", "Login Failed", 0,
                  MB_OK | MB_ERROR);
    WinPostMsg(hwndMain, WM_CLOSE, 0, 0);
    return;
  }
  TakeUpUser(hwndMain);
}
