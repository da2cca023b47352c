// Where a connection step reports what it is doing, and asks the user when it
// must: the main window's status line and message boxes for a worker, a
// recorder in tests. Keeps the protocol code free of the main window's own
// code.
#pragma once
#include "platform/types.h"

namespace nntp {

class StatusSink {
 public:
  virtual void show(PCSZ text) = 0;
  // A Yes/No question with the question icon; true for Yes. A sink that
  // cannot ask answers No.
  virtual bool confirm(PCSZ caption, PCSZ text) { return false; }
  // A message that needs attention: an OK button and the error icon.
  virtual void alert(PCSZ caption, PCSZ text) {}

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
  // Boxes owned by the status line's frame, shown by the main thread (the
  // worker waits for the answer).
  bool confirm(PCSZ caption, PCSZ text) override;
  void alert(PCSZ caption, PCSZ text) override;
  HWND handle() const { return hwnd_; }

 private:
  HWND hwnd_;
};

}  // namespace nntp
