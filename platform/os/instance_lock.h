// One running program per user directory, and the temporaries a program
// killed in the middle of a rewrite left behind.
#pragma once
#include "platform/types.h"

// What taking the lock found.
enum class LockResult {
  Held,           // this object holds it now
  HeldElsewhere,  // another program (or another lock here) holds it
  NoLockFile,     // the file cannot be made or opened (a directory no one
                  // may write): there is nothing to lock
};

// An exclusive lock (flock) on a file, held while the object lives. Two
// programs (or two locks in one program) never hold the same file at once;
// the system lets the lock go when its holder ends, however it ends.
class InstanceLock {
 public:
  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  // Creates `name` if missing and locks it without waiting. An existing
  // file that may only be read is locked all the same.
  LockResult acquire(PCSZ name);
  void release();
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Removes from the current directory the temporaries a rewrite writes
// beside its file ("name.PID-N.tmp"). Called while the directory's
// instance lock is held, when no rewrite of this program has begun: any
// found are the remains of one killed half-way. Returns how many went.
int RemoveStaleTemporaries();
