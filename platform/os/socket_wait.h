// Bounded waits on a socket descriptor, shared by the clear and the TLS
// halves of the socket streams.
#pragma once
#include <cerrno>
#include <chrono>
#include <poll.h>

namespace socketwait {

using Clock = std::chrono::steady_clock;

// Milliseconds left until `deadline`, for poll(); -1 waits without a limit.
inline int Remaining(Clock::time_point deadline, bool limited) {
  if (!limited) return -1;
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// A point `timeoutMs` from now; a negative limit means none.
inline Clock::time_point DeadlineIn(int timeoutMs) {
  return Clock::now() + std::chrono::milliseconds(timeoutMs >= 0 ? timeoutMs : 0);
}

// Waits for `events` on fd until `deadline`; 1 ready, 0 timed out, -1 failed.
inline int PollUntil(int fd, short events, Clock::time_point deadline, bool limited) {
  for (;;) {
    pollfd p{fd, events, 0};
    int r = ::poll(&p, 1, Remaining(deadline, limited));
    if (r > 0) return 1;
    if (r == 0) return 0;
    if (errno != EINTR) return -1;
  }
}

// Waits for `events` on fd; 1 ready, 0 timed out, -1 failed.
inline int PollFor(int fd, short events, int timeoutMs) {
  return PollUntil(fd, events, DeadlineIn(timeoutMs), timeoutMs >= 0);
}

}  // namespace socketwait
