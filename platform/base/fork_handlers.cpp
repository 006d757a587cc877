#include "platform/base/fork_handlers.h"

#include <pthread.h>

#include <array>
#include <atomic>
#include <thread>

namespace lumivane {
namespace {

constexpr auto kStages = static_cast<size_t>(ForkStage::kCount);

template <class T>
using PerStage = std::array<T, kStages>;

// Nothing is made when the library loads, so stages are given their handlers as they are first
// used, which may be while another thread forks. That fork's handlers go by what they found when
// they reached each stage, and a stage is not used until every fork that found it without
// handlers is over.
constinit PerStage<std::atomic<const ForkHandlers*>> given{};
constinit PerStage<std::atomic<uint32_t>> forksAtOrPast{};
constinit PerStage<std::atomic<bool>> ready{};
constinit thread_local PerStage<const ForkHandlers*> tFound{};
// The forking thread reaches each stage's lock through what first registered the stage, and must
// not wait there for its own fork.
constinit thread_local bool tForking = false;
constinit std::once_flag watch;
constinit bool watching = false;

void Prepare() {
  tForking = true;
  for (size_t stage = 0; stage < kStages; ++stage) {
    ++forksAtOrPast[stage];
    tFound[stage] = given[stage].load();
    if (tFound[stage] != nullptr && tFound[stage]->prepare != nullptr) tFound[stage]->prepare();
  }
}

// Locks are given back in the reverse of the order in which they were taken.
template <void (*ForkHandlers::*kHandler)(), bool kInChild>
void Release() {
  for (size_t stage = kStages; stage-- > 0;) {
    const ForkHandlers* found = tFound[stage];
    if (found != nullptr && found->*kHandler != nullptr) (found->*kHandler)();
    // The forks of other threads did not come into the child.
    if (kInChild) {
      forksAtOrPast[stage] = 0;
    } else {
      --forksAtOrPast[stage];
    }
  }
  tForking = false;
}

}  // namespace

bool HandleForks(ForkStage stage, const ForkHandlers& handlers) {
  const auto index = static_cast<size_t>(stage);
  if (ready[index].load(std::memory_order_acquire) || tForking) return watching;
  std::call_once(watch, [] {
    watching = pthread_atfork(Prepare, Release<&ForkHandlers::parent, false>,
                              Release<&ForkHandlers::child, true>) == 0;
  });
  const ForkHandlers* none = nullptr;
  given[index].compare_exchange_strong(none, &handlers);
  while (forksAtOrPast[index].load() != 0) std::this_thread::yield();
  ready[index].store(true, std::memory_order_release);
  return watching;
}

}  // namespace lumivane
