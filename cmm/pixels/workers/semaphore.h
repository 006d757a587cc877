#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace lumivane::cmm {

// A counting semaphore that starts at 0. What a thread did before it posted is visible to the one
// that takes the post.
class Semaphore {
 public:
  void Post() {
    {
      const std::lock_guard lock(mutex_);
      ++count_;
    }
    posted_.notify_one();
  }

  void Wait() {
    std::unique_lock lock(mutex_);
    posted_.wait(lock, [this] { return count_ != 0; });
    --count_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable posted_;
  uint32_t count_ = 0;
};

}  // namespace lumivane::cmm
