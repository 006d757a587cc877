#pragma once

namespace lumivane::cmm {

// The right to use the workers, which one job in the process has at a time.
//
// Waits while another thread has it. It is not granted to a thread that has it already, as when a
// progress procedure starts a job of its own. A child of `fork` does not wait for a holder that
// stayed behind in the parent.
class PoolLock {
 public:
  PoolLock();
  ~PoolLock();
  PoolLock(const PoolLock&) = delete;
  PoolLock& operator=(const PoolLock&) = delete;

  bool Granted() const { return granted_; }

 private:
  bool granted_;
};

}  // namespace lumivane::cmm
