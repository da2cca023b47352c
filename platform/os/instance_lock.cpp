#include "platform/os/instance_lock.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool AllDigits(const char* from, const char* to) {
  if (from == to) return false;
  for (const char* p = from; p < to; ++p)
    if (*p < '0' || *p > '9') return false;
  return true;
}

// "name.PID-N.tmp": a name, a dot, digits, a dash, digits and ".tmp".
bool IsRewriteTemporary(const char* name) {
  const std::size_t n = std::strlen(name);
  constexpr std::size_t kSuffix = 4;  // ".tmp"
  if (n <= kSuffix || std::strcmp(name + n - kSuffix, ".tmp") != 0) return false;
  const char* end = name + n - kSuffix;
  const char* dash = end;
  while (dash > name && dash[-1] != '-') --dash;
  if (dash == name || !AllDigits(dash, end)) return false;
  const char* dot = dash - 1;
  while (dot > name && dot[-1] != '.') --dot;
  return dot > name + 1 && AllDigits(dot, dash - 1);
}

}  // namespace

InstanceLock::~InstanceLock() { release(); }

LockResult InstanceLock::acquire(PCSZ name) {
  release();
  int fd;
  do fd = ::open(name, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  while (fd < 0 && errno == EINTR);
  // In a read-only directory a lock file left there still tells whether
  // another program holds it: flock needs no write access.
  if (fd < 0) {
    do fd = ::open(name, O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
  }
  if (fd < 0) return LockResult::NoLockFile;
  int rc;
  do rc = ::flock(fd, LOCK_EX | LOCK_NB);
  while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    const bool elsewhere = errno == EWOULDBLOCK;
    ::close(fd);
    return elsewhere ? LockResult::HeldElsewhere : LockResult::NoLockFile;
  }
  fd_ = fd;
  return LockResult::Held;
}

void InstanceLock::release() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing the last descriptor lets the lock go
  fd_ = -1;
}

int RemoveStaleTemporaries() {
  DIR* dir = ::opendir(".");
  if (!dir) return 0;
  int removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (!IsRewriteTemporary(entry->d_name)) continue;
    struct stat st {};
    if (::lstat(entry->d_name, &st) == 0 && S_ISREG(st.st_mode) && ::unlink(entry->d_name) == 0)
      ++removed;
  }
  ::closedir(dir);
  return removed;
}
