// Worker threads on pthreads: detached, with a stack of a known size.
#include "platform/os/thread.h"

#include <climits>
#include <pthread.h>

namespace {

struct WorkerStart {
  WorkerFn fn;
  HWND arg;
};

void* RunWorker(void* p) {
  WorkerStart start = *static_cast<WorkerStart*>(p);
  delete static_cast<WorkerStart*>(p);
  start.fn(start.arg);
  return nullptr;
}

}  // namespace

bool StartWorker(WorkerFn fn, HWND arg) {
  if (!fn) return false;
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  const auto minimum = static_cast<std::size_t>(PTHREAD_STACK_MIN);
  std::size_t stack = kWorkerStackBytes < minimum ? minimum : kWorkerStackBytes;
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_attr_setstacksize(&attr, stack);
  auto* start = new WorkerStart{fn, arg};
  pthread_t id;
  int rc = pthread_create(&id, &attr, RunWorker, start);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    delete start;
    return false;
  }
  return true;
}
