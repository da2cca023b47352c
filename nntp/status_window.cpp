// Status texts of the workers go straight to the status window.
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

}  // namespace nntp
