#include "cmm/pixels/workers/pool_lock.h"

#include <memory>
#include <mutex>

#include "platform/base/fork_handlers.h"

namespace lumivane::cmm {
namespace {

constinit std::mutex mpmMutex;
constinit thread_local bool tHolding = false;

// The holder may be running the program's progress procedure, which may itself fork, so the lock
// cannot be taken before a fork.
void ForgetOtherHolders() {
  if (!tHolding) std::construct_at(&mpmMutex);
}

constexpr ForkHandlers kForkHandlers = {.child = ForgetOtherHolders};

}  // namespace

PoolLock::PoolLock() : granted_(!tHolding && HandleForks(ForkStage::kWorkerPool, kForkHandlers)) {
  if (!granted_) return;
  mpmMutex.lock();
  tHolding = true;
}

PoolLock::~PoolLock() {
  if (!granted_) return;
  tHolding = false;
  mpmMutex.unlock();
}

}  // namespace lumivane::cmm
