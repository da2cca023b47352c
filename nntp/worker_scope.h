// The frame of every worker thread: registered with the window system for
// its whole run, and on every way out (normal end, refused login, missing
// group, failed connection, an exception) its files and connection closed,
// its busy flag given back and the registration released, in that order.
//
//   void HeaderWorker(HWND window) {
//     nntp::WorkerScope scope(StatusLineOf(window), HeaderBusy, 0);
//     HeaderBusy = 1;
//     if (OpenServerConnection(scope.connection(), ..., scope.status()) < 0) return;
//     TextFile& header = scope.openFile("header.txt", TextFile::Write);
//     ...
//   }
#pragma once
#include "nntp/server_connection.h"
#include "nntp/status_sink.h"
#include "platform/os/textfile.h"
#include "platform/pm/pmthread.h"

#include <array>
#include <atomic>

namespace nntp {

// More files than any worker keeps open at once.
constexpr int kWorkerFileSlots = 4;

class WorkerScope {
 public:
  // A worker without a busy flag of its own.
  explicit WorkerScope(HWND statusLine) : status_(statusLine) {}
  // `busy` is set to `valueAtEnd` when the worker ends, however it ends,
  // and whoever waits on it (std::atomic::wait) is woken.
  WorkerScope(HWND statusLine, std::atomic<int>& busy, int valueAtEnd)
      : status_(statusLine), busy_(&busy), valueAtEnd_(valueAtEnd) {}
  ~WorkerScope() {
    for (TextFile& f : files_) f.close();
    connection_.close();
    if (busy_) {
      busy_->store(valueAtEnd_);
      busy_->notify_all();
    }
  }
  WorkerScope(const WorkerScope&) = delete;
  WorkerScope& operator=(const WorkerScope&) = delete;

  ServerConnection& connection() { return connection_; }
  StatusWindow& status() { return status_; }
  HAB hab() const { return registration_.hab(); }

  // Opens a file that the scope closes at the end; each call gets a file of
  // its own, so a reference stays with the file it was given for. When the
  // slots are used up (or the file does not open) the file returned is
  // closed: callers test isOpen() as for any file.
  TextFile& openFile(PCSZ name, TextFile::Mode mode) {
    if (used_ == kWorkerFileSlots) {
      spare_.close();
      return spare_;
    }
    TextFile& f = files_[used_++];
    f.open(name, mode);
    return f;
  }

 private:
  PmThreadRegistration registration_;  // first made, last released
  StatusWindow status_;
  ServerConnection connection_;
  std::array<TextFile, kWorkerFileSlots> files_;
  TextFile spare_;
  int used_ = 0;
  std::atomic<int>* busy_ = nullptr;
  int valueAtEnd_ = 0;
};

}  // namespace nntp
