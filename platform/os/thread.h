// Worker threads: one function, one window-handle argument, detached.
#pragma once
#include "platform/types.h"
#include <cstddef>

// Big enough for name lookup and the toolkit's thread-local set-up.
constexpr std::size_t kWorkerStackBytes = 512 * 1024;

using WorkerFn = void (*)(HWND);

// Starts `fn(arg)` on a new detached thread; the starter never waits.
// Returns false when no thread could be made.
bool StartWorker(WorkerFn fn, HWND arg);
