// A counting semaphore: a mutex, a condition and a count.
//
// Each call answers 0 or the error code of the call that failed, and never leaves the mutex
// locked. What a thread did before it posted is visible to the one that takes the post.
#pragma once

#include <pthread.h>

#include <cstdint>

namespace lumivane::cmm {

struct t_pthreadSemaphore {
  pthread_mutex_t mutex;
  pthread_cond_t condition;
  uint32_t count = 0;
};

// The count starts at 0, so that nothing is there to be taken before the first post.
int16_t pthreadSemaphoreInit(t_pthreadSemaphore& semaphore);
int16_t pthreadSemaphoreDestroy(t_pthreadSemaphore& semaphore);

// Waits for a post, and takes it.
int16_t pthreadSemaphoreWait(t_pthreadSemaphore& semaphore);
// The same, for at most so many whole seconds: ETIMEDOUT when none came. With 0 it only tries.
int16_t pthreadSemaphoreTimedWait(t_pthreadSemaphore& semaphore, uint32_t seconds);
int16_t pthreadSemaphorePost(t_pthreadSemaphore& semaphore);

}  // namespace lumivane::cmm
