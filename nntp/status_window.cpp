// Status texts of the workers go straight to the status window.
#include "nntp/status_sink.h"

#include "platform/pm/pm.h"

namespace nntp {

void ReportStatus(HWND statusLine, PCSZ text) { WinSetWindowText(statusLine, text ? text : ""); }

}  // namespace nntp
