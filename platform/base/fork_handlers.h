// What a child made by fork() finds of the library's locks.
#pragma once

#include <cstdint>
#include <mutex>

namespace lumivane {

// A child has only the thread that forked, so a lock that another thread held at the fork would
// stay locked in it for ever, and what the lock guards might be half changed. Before each fork the
// forking thread therefore takes every lock of the stages below, stage by stage in this order,
// and gives them back afterwards, in the parent and in the child alike.
//
// A lock of one stage may be held while a lock of a later stage is taken, never the other way
// round; the order is that of the library's nesting, so the forking thread cannot wait for a
// thread that waits for it. A lock held while the program's own code runs (the right to the
// worker pool, for one) cannot be taken here: its stage gives the child a fresh one instead.
enum class ForkStage : uint8_t {
  kWorldProperties,    // held while a CMM is asked for a property
  kPluginNames,        // held while the library's own bundle is opened for a CMM's names
  kBundleCode,         // held while a plug-in's code is loaded
  kEngineFloatTables,  // held while a world's chain is made into one table
  kEngineWorlds,       // held while a world's chain is adjusted to a job
  kEnginePreferences,  // held while the environment is read
  kNotices,            // held while the listening thread starts
  kOpenForks,
  kNameTable,
  kMemoryBlocks,
  kLiveObjects,
  kObjectHandles,
  kWorkerPool,  // the child forgets the holders that stayed behind
  kCount,
};

// Each may be null. They run while the process has, or is about to have, one thread only: they
// take and give back locks, and allocate nothing.
struct ForkHandlers {
  void (*prepare)() = nullptr;
  void (*parent)() = nullptr;
  void (*child)() = nullptr;
};

// The usual handlers: `lock` before the fork, `unlock` after it on both sides.
constexpr ForkHandlers LockedAcrossForks(void (*lock)(), void (*unlock)()) {
  return {lock, unlock, unlock};
}

// Has the stage's handlers run at every fork from now on. Called, before a lock of the stage is
// first taken, by whatever takes one: cheap once done, and never under the guard of a static,
// which a child would find half made. The handlers last as long as the process; the first that a
// stage is given are its only ones. False when the process cannot watch forks at all.
bool HandleForks(ForkStage stage, const ForkHandlers& handlers);

// The mutex of one object of a kind whose objects a child may go on using; each kind has a stage
// of its own, which takes every one that lives. Two of a kind are never held at a time.
template <ForkStage kStage, class Mutex = std::mutex>
class StageMutex {
 public:
  StageMutex() {
    HandleForks(kStage, kHandlers);
    const std::scoped_lock lock(roll.mutex);
    next_ = roll.first;
    if (next_ != nullptr) next_->previous_ = this;
    roll.first = this;
  }

  // Listed through the mutexes themselves, so that ending one allocates nothing and cannot fail.
  ~StageMutex() {
    const std::scoped_lock lock(roll.mutex);
    (previous_ != nullptr ? previous_->next_ : roll.first) = next_;
    if (next_ != nullptr) next_->previous_ = previous_;
  }

  StageMutex(const StageMutex&) = delete;
  StageMutex& operator=(const StageMutex&) = delete;

  void lock() { mutex_.lock(); }
  void unlock() { mutex_.unlock(); }

 private:
  struct Roll {
    std::mutex mutex;  // while a mutex comes or goes, and from before a fork to after it
    StageMutex* first = nullptr;
  };

  static void LockAll() {
    roll.mutex.lock();
    for (StageMutex* member = roll.first; member != nullptr; member = member->next_) {
      member->lock();
    }
  }

  static void UnlockAll() {
    for (StageMutex* member = roll.first; member != nullptr; member = member->next_) {
      member->unlock();
    }
    roll.mutex.unlock();
  }

  static constexpr ForkHandlers kHandlers = LockedAcrossForks(LockAll, UnlockAll);
  static inline constinit Roll roll{};

  Mutex mutex_;
  StageMutex* previous_ = nullptr;
  StageMutex* next_ = nullptr;
};

}  // namespace lumivane
