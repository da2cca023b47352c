// Status texts of the workers go straight to the status window; their
// questions and alerts are message boxes over it.
#include "nntp/status_sink.h"

#include "nntp/reply_codes.h"
#include "platform/pm/pm.h"

#include <cstdio>
#include <cstring>

namespace nntp {

void ShowReplyLine(StatusSink& status, const char* line) {
  char text[kReplyLineBytes];
  std::snprintf(text, sizeof text, "%s", line ? line : "");
  text[std::strcspn(text, "\r\n")] = '\0';
  status.show(text);
}

void ReportStatus(HWND statusLine, PCSZ text) { WinSetWindowText(statusLine, text ? text : ""); }

bool StatusWindow::confirm(PCSZ caption, PCSZ text) {
  return WinMessageBox(HWND_DESKTOP, hwnd_, text, caption, 0,
                       MB_YESNO | MB_ICONQUESTION | MB_MOVEABLE) == MBID_YES;
}

void StatusWindow::alert(PCSZ caption, PCSZ text) {
  WinMessageBox(HWND_DESKTOP, hwnd_, text, caption, 0, MB_OK | MB_ERROR | MB_MOVEABLE);
}

}  // namespace nntp
