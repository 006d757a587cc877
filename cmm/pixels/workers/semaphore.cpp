#include "cmm/pixels/workers/semaphore.h"

#include <cerrno>
#include <ctime>

#include "cmm/core/runtime/trace.h"

namespace lumivane::cmm {
namespace {

// Takes one post, with the mutex held, and passes the wake-up on when more are there.
int TakeOne(t_pthreadSemaphore& semaphore) {
  --semaphore.count;
  return semaphore.count > 0 ? pthread_cond_signal(&semaphore.condition) : 0;
}

// The wall-clock time at which `seconds` from now have passed, as the timed wait wants it.
timespec SecondsFromNow(time_t seconds) {
  timespec deadline = {};
  clock_gettime(CLOCK_REALTIME, &deadline);
  deadline.tv_sec += seconds;
  return deadline;
}

}  // namespace

int16_t pthreadSemaphoreInit(t_pthreadSemaphore& semaphore) {
  semaphore.count = 0;
  if (const int failed = pthread_mutex_init(&semaphore.mutex, nullptr)) return failed;
  const int failed = pthread_cond_init(&semaphore.condition, nullptr);
  if (failed != 0) pthread_mutex_destroy(&semaphore.mutex);
  return failed;
}

int16_t pthreadSemaphoreDestroy(t_pthreadSemaphore& semaphore) {
  const int mutexFailed = pthread_mutex_destroy(&semaphore.mutex);
  const int conditionFailed = pthread_cond_destroy(&semaphore.condition);
  return mutexFailed != 0 ? mutexFailed : conditionFailed;
}

int16_t pthreadSemaphoreWait(t_pthreadSemaphore& semaphore) {
  if (const int failed = pthread_mutex_lock(&semaphore.mutex)) return failed;
  int result = 0;
  while (semaphore.count == 0 && result == 0) {
    result = pthread_cond_wait(&semaphore.condition, &semaphore.mutex);
  }
  if (result == 0) result = TakeOne(semaphore);
  const int unlockFailed = pthread_mutex_unlock(&semaphore.mutex);
  return result != 0 ? result : unlockFailed;
}

int16_t pthreadSemaphoreTimedWait(t_pthreadSemaphore& semaphore, uint32_t seconds) {
  const time_t end = time(nullptr) + seconds;
  if (const int failed = pthread_mutex_lock(&semaphore.mutex)) {
    Trace("Lock failed sem->count = %d\n", semaphore.count);
    return failed;
  }
  int result = 0;
  while (true) {
    if (semaphore.count > 0) {
      // The post is taken, whether or not the next waiter hears of the others.
      if (TakeOne(semaphore) != 0) Trace("Signal failed sem->count = %d\n", semaphore.count);
      break;
    }
    // Recomputed on every wake-up, since a wake-up need not come from a post. A wait of no time
    // would only time out, at the cost of a system call.
    const time_t left = end - time(nullptr);
    if (left <= 0) {
      result = ETIMEDOUT;
      break;
    }
    const timespec deadline = SecondsFromNow(left);
    result = pthread_cond_timedwait(&semaphore.condition, &semaphore.mutex, &deadline);
    if (result == ETIMEDOUT) break;
    if (result != 0) {
      Trace("ERROR pthread_cond_timedwait = %d\n", result);
      break;
    }
  }
  if (const int failed = pthread_mutex_unlock(&semaphore.mutex)) {
    Trace("Unlock failed sem->count = %d\n", semaphore.count);
    return failed;
  }
  return result;
}

int16_t pthreadSemaphorePost(t_pthreadSemaphore& semaphore) {
  if (const int failed = pthread_mutex_lock(&semaphore.mutex)) {
    Trace("Lock failed\n");
    return failed;
  }
  ++semaphore.count;
  if (const int failed = pthread_mutex_unlock(&semaphore.mutex)) {
    Trace("Unlock failed\n");
    return failed;
  }
  // Outside the lock, so that the waiter it wakes does not at once wait for the mutex.
  const int signalFailed = pthread_cond_signal(&semaphore.condition);
  if (signalFailed != 0) Trace("Signal failed\n");
  return signalFailed;
}

}  // namespace lumivane::cmm
