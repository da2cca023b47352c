// Until the settings notebook exists, a first start without news.rc says
// what is going on instead of opening nothing.
#include "app/command_handlers.h"
#include "platform/pm/pm.h"

void OpenSettingsNotebook(HWND hwndMain) {
  WinMessageBox(HWND_DESKTOP, hwndMain,
                "No settings were found (news.rc). TideWell starts with its defaults; "
                "set the news server in news.rc in your directory.",
                "Settings", 0, MB_OK | MB_INFORMATION);
}
