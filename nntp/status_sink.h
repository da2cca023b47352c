// Where a connection step reports what it is doing: the main window's status
// line for a worker, a recorder in tests. Keeps the protocol code free of the
// main window's own code.
#pragma once
#include "platform/types.h"

namespace nntp {

class StatusSink {
 public:
  virtual void show(PCSZ text) = 0;

 protected:
  ~StatusSink() = default;
};

// Shows a reply line of the server without its line end.
void ShowReplyLine(StatusSink& status, const char* line);

// Sets the text of a status window (WinSetWindowText).
void ReportStatus(HWND statusLine, PCSZ text);

class StatusWindow final : public StatusSink {
 public:
  explicit StatusWindow(HWND statusLine) : hwnd_(statusLine) {}
  void show(PCSZ text) override { ReportStatus(hwnd_, text); }
  HWND handle() const { return hwnd_; }

 private:
  HWND hwnd_;
};

}  // namespace nntp
