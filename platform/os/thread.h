// Worker threads: one function, a window-handle argument, detached.
#pragma once
#include "platform/types.h"
#include <cstddef>
#include <utility>

// Big enough for name lookup and the toolkit's thread-local set-up.
constexpr std::size_t kWorkerStackBytes = 512 * 1024;

using WorkerFn = void (*)(HWND);

// Called on the worker's thread with its window handle when an exception
// leaves a worker function; by then the worker's own cleanup has run. The
// program sets it once, before the first worker starts.
using WorkerFailureFn = void (*)(HWND);
void SetWorkerFailureHandler(WorkerFailureFn handler);

namespace os_thread {
// Runs entry(data) on a new detached thread; entry owns data. False (and
// entry never called) when no thread could be made.
bool StartDetached(void (*entry)(void*), void* data);
// Calls the failure handler for the exception being handled.
void ReportWorkerFailure(HWND arg);
}  // namespace os_thread

// Starts `fn(arg)` on a new detached thread; the starter never waits.
// Returns false when no thread could be made.
bool StartWorker(WorkerFn fn, HWND arg);

// Starts `fn(arg, record)` on a new detached thread. The record, filled by
// the starter, is moved into the thread and belongs to the worker alone, so
// whatever the starter's side changes afterwards the worker does not see.
// Returns false (and fn never runs) when no thread could be made.
template <class Record>
bool StartWorker(void (*fn)(HWND, Record&), HWND arg, Record record) {
  struct Start {
    void (*fn)(HWND, Record&);
    HWND arg;
    Record record;
  };
  if (!fn) return false;
  auto* start = new Start{fn, arg, std::move(record)};
  auto entry = [](void* p) {
    Start* s = static_cast<Start*>(p);
    try {
      s->fn(s->arg, s->record);
    } catch (...) {
      os_thread::ReportWorkerFailure(s->arg);
    }
    delete s;
  };
  if (os_thread::StartDetached(entry, start)) return true;
  delete start;
  return false;
}
