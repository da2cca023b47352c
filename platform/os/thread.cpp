// Worker threads on pthreads: detached, with a stack of a known size. An
// exception that leaves a worker is caught here, so the stack unwinds and
// the worker's cleanup (files, connection, busy flags) runs instead of the
// process ending in std::terminate.
#include "platform/os/thread.h"

#include <atomic>
#include <climits>
#include <pthread.h>

namespace {

std::atomic<WorkerFailureFn> g_failureHandler{nullptr};

struct DetachedStart {
  void (*entry)(void*);
  void* data;
};

void* RunDetached(void* p) {
  DetachedStart start = *static_cast<DetachedStart*>(p);
  delete static_cast<DetachedStart*>(p);
  start.entry(start.data);
  return nullptr;
}

}  // namespace

void SetWorkerFailureHandler(WorkerFailureFn handler) { g_failureHandler = handler; }

namespace os_thread {

void ReportWorkerFailure(HWND arg) {
  if (WorkerFailureFn handler = g_failureHandler.load()) handler(arg);
}

bool StartDetached(void (*entry)(void*), void* data) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  const auto minimum = static_cast<std::size_t>(PTHREAD_STACK_MIN);
  std::size_t stack = kWorkerStackBytes < minimum ? minimum : kWorkerStackBytes;
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_attr_setstacksize(&attr, stack);
  auto* start = new DetachedStart{entry, data};
  pthread_t id;
  int rc = pthread_create(&id, &attr, RunDetached, start);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    delete start;
    return false;
  }
  return true;
}

}  // namespace os_thread

bool StartWorker(WorkerFn fn, HWND arg) {
  if (!fn) return false;
  struct Plain {
    WorkerFn fn;
  };
  return StartWorker<Plain>([](HWND hwnd, Plain& p) { p.fn(hwnd); }, arg, Plain{fn});
}
