#include "cmm/pixels/workers/pool_lock.h"

#include <pthread.h>

#include <memory>
#include <mutex>

namespace lumivane::cmm {
namespace {

constinit std::mutex mpmMutex;
constinit thread_local bool tHolding = false;

void ForgetOtherHolders() {
  if (!tHolding) std::construct_at(&mpmMutex);
}

bool WatchForks() {
  // Unlike the guard of a static, a once-flag survives a fork that comes in the middle.
  static constinit std::once_flag once;
  static constinit bool watching = false;
  std::call_once(once,
                 [] { watching = pthread_atfork(nullptr, nullptr, ForgetOtherHolders) == 0; });
  return watching;
}

}  // namespace

PoolLock::PoolLock() : granted_(!tHolding && WatchForks()) {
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
