// Shutdown. Nothing asks, nothing is waited for: running workers end with the
// process once the message loop has ended.
#include "app/shutdown.h"

#include "shell/flags.h"
#include "app/frame_position.h"
#include "app/login.h"
#include "app/read_state.h"
#include "data/settings.h"
#include "data/subscribed_table.h"
#include "platform/os/instance_lock.h"
#include "platform/os/services.h"
#include "platform/pm/pm.h"

MRESULT OnClose(HWND hwndMain) {
  // The user directory belongs to the program running there already.
  // After a Log Out no user directory is current: nothing is written.
  const bool ownsDirectory = AnotherInstanceRunning == 0 && !LoggedOut();
  // Otherwise both files were written when they changed.
  if (SaveOnExit != 0 && ownsDirectory) {
    SaveGroupFile();
    SaveSettings();
  }
  StoreFramePosition(WinQueryWindow(hwndMain, QW_PARENT));
  if (ownsDirectory) {
    for (const char* name : kWorkingFiles) DosDelete(name);
    // Workers still writing end with the process: their temporaries go now.
    RemoveStaleTemporaries();
  }
  WinStoreWindowPos(kProfileApp, kFontsColorsKey, hwndMain);
  WinPostMsg(hwndMain, WM_QUIT, 0, 0);
  return 0;
}
