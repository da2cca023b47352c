// Shutdown. Nothing asks, nothing is waited for: running workers end with the
// process once the message loop has ended.
#include "app/shutdown.h"

#include "shell/flags.h"
#include "app/frame_position.h"
#include "app/login.h"
#include "data/settings.h"
#include "data/subscribed_table.h"
#include "platform/os/instance_lock.h"
#include "platform/os/services.h"
#include "platform/pm/pm.h"

#include <string>

namespace {

inline constexpr char kTextCannotSaveSettings[] = "Cannot save news.rc";
inline constexpr char kTextRetryOrGoOn[] = "Try again? Choose No to go on without saving.";
inline constexpr char kCaptionNotSaved[] = "Not Saved";

}  // namespace

void SaveUserFiles(HWND hwndMain, bool always) {
  bool groups = always || GroupFileBehind();
  bool options = always;
  // Each round is the user's own choice; No ends it.
  for (;;) {
    if (groups) groups = !WriteGroupFile();
    if (options) options = !SaveSettings();
    if (!groups && !options) return;
    std::string text;
    if (groups) text += std::string(kTextCannotSaveGroupFile) + "\n";
    if (options) text += std::string(kTextCannotSaveSettings) + "\n";
    text += std::string("\n") + kTextRetryOrGoOn;
    if (WinMessageBox(HWND_DESKTOP, hwndMain, text.c_str(), kCaptionNotSaved, 0, MB_YESNO | MB_WARNING) !=
        MBID_YES)
      return;
  }
}

MRESULT OnClose(HWND hwndMain) {
  // The user directory belongs to the program running there already.
  // After a Log Out no user directory is current: nothing is written.
  const bool ownsDirectory = AnotherInstanceRunning == 0 && !LoggedOut();
  // Otherwise both files were written when they changed; group.sub again
  // when that failed.
  if (ownsDirectory) SaveUserFiles(hwndMain, SaveOnExit != 0);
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
