#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace lumivane::cmm {

// A counting semaphore. What a thread did before it posted is visible to the one that takes the
// post.
struct t_pthreadSemaphore {
  std::mutex mutex;
  std::condition_variable posted;
  uint32_t count = 0;
};

inline void pthreadSemaphorePost(t_pthreadSemaphore& semaphore) {
  {
    const std::lock_guard lock(semaphore.mutex);
    ++semaphore.count;
  }
  semaphore.posted.notify_one();
}

inline void pthreadSemaphoreWait(t_pthreadSemaphore& semaphore) {
  std::unique_lock lock(semaphore.mutex);
  semaphore.posted.wait(lock, [&] { return semaphore.count != 0; });
  --semaphore.count;
}

}  // namespace lumivane::cmm
