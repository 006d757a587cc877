#pragma once

#include <sys/file.h>

#include "platform/files/file.h"

namespace lumivane {

// Gives a file's lock back when it ends. Closing the file is not enough: a child that was forked in
// the meantime would keep the lock for as long as it lives.
class HeldLock {
 public:
  explicit HeldLock(File locked) : file_(std::move(locked)) {}
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  ~HeldLock() {
    if (file_.IsOpen()) flock(file_.Descriptor(), LOCK_UN);
  }

 private:
  File file_;
};

}  // namespace lumivane
