// Start-up: the steps MainWindow runs while it is created, in their order.
#include "app/startup.h"

#include "shell/flags.h"
#include "app/frame_position.h"
#include "app/login.h"
#include "app/main_window.h"
#include "settings/settings_notebook.h"
#include "nntp/connect_worker.h"
#include "data/settings.h"
#include "data/user_table.h"
#include "platform/os/instance_lock.h"
#include "platform/os/services.h"
#include "platform/pm/pm.h"

namespace {

void CloseAfterFailedStart(HWND hwndMain, const char* caption, const char* text) {
  WinMessageBox(HWND_DESKTOP, hwndMain, text, caption, 0, MB_OK | MB_ERROR);
  WinPostMsg(hwndMain, WM_CLOSE, 0, 0);
}

// Returns false when the program is to close (the box has been shown).
bool LoginStep(HWND hwndMain) {
  if (!LoadUserTable()) return true;  // no user list: nobody logs in
  if (!RunLoginDialog(hwndMain)) {
    CloseAfterFailedStart(hwndMain, "Login Failed", "Incorrect Password or Username.");
    return false;
  }
  return EnterUserDirectory(hwndMain);
}

// Held for the whole run: one program per user directory, or the second
// one's rewrites would drop the first one's read marks.
InstanceLock userDirectoryLock;

// Returns false when another program runs in the user directory (the box has
// been shown, and the program closes without touching the directory).
bool LockStep(HWND hwndMain) {
  switch (userDirectoryLock.acquire(kInstanceLockFileName)) {
    case LockResult::HeldElsewhere:
      AnotherInstanceRunning = 1;
      CloseAfterFailedStart(hwndMain, kCaptionAlreadyRunning, kTextAlreadyRunning);
      return false;
    case LockResult::NoLockFile:
      // A directory where no lock file can be made is one where no other
      // program can rewrite anything either: reading goes on, and every
      // save there says that it failed.
      return true;
    case LockResult::Held: break;
  }
  // Nothing of this run is being rewritten yet: any temporary here is what
  // a program killed in mid-rewrite left.
  RemoveStaleTemporaries();
  return true;
}

}  // namespace

bool EnterUserDirectory(HWND hwndMain) {
  if (DosSetCurrentDir(StartDirectoryPath(LoggedInUser.directory).c_str()) != NO_ERROR) {
    CloseAfterFailedStart(hwndMain, "Disk Error", "Directory does not exist.");
    return false;
  }
  return true;
}

bool LoadUserSession(HWND hwndMain) {
  if (!LockStep(hwndMain)) return false;
  if (!LoadSettings()) OpenSettingsNotebook(hwndMain);
  LoadKillFile();
  ReadViewersFile();
  OnlineMode = 1;
  StartConnectWorker(hwndMain);
  return true;
}

void LeaveUserDirectory() {
  userDirectoryLock.release();
  DosSetCurrentDir(StartDirectoryPath(".").c_str());
}

void RunStartupSequence(HWND hwndMain) {
  LoadPopupMenus(hwndMain);
  CreateMainWindowChildren(hwndMain);
  LoadDecodePictureFrames(hwndMain);
  if (!LoginStep(hwndMain)) return;
  if (!LoadUserSession(hwndMain)) return;
  WinRestoreWindowPos(kProfileApp, kFontsColorsKey, hwndMain);
}
