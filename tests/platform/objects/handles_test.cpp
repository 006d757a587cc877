/*
 * Checks that a handle leads to its object only between registration and retirement, and only when
 * asked for under a fitting kind. The tests register addresses of local ints, resolve them, retire
 * them and resolve again. One reuses a slot, one feeds in made-up values, and one resolves a live
 * handle while other threads churn the registry.
 */
#include "platform/objects/handles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace lumivane {
namespace {

constexpr HandleKind kOtherKind = kFirstPlainKind + 1;

// Enough handles ended after `old` that its slot is handed out again.
std::vector<void*> UntilSlotComesBack(const void* old, int* object) {
  const auto slotOf = [](const void* handle) {
    // The shift binds tighter than the mask, so this drops the two lowest bits and keeps the next
    // 32. For example, (1 << 63) | 4 gives slot 1.
    return reinterpret_cast<uintptr_t>(handle) >> 2 & 0xFFFFFFFF;
  };
  std::vector<void*> live;
  for (int i = 0; i < 100000; ++i) {
    void* handle = RegisterHandle(object, kOtherKind);
    if (slotOf(handle) == slotOf(old)) {
      live.push_back(handle);
      return live;
    }
    // Each miss is retired before the next try, so at most one handle of this loop is live at a
    // time.
    RetireHandle(handle);
  }
  ADD_FAILURE() << "the slot never came back";
  return live;
}

TEST(Handles, AnEndedHandleNamesNothingEvenWhenItsSlotServesAgain) {
  int first = 1;
  int second = 2;
  void* old = RegisterHandle(&first, kOtherKind);
  EXPECT_EQ(ResolveHandle(old, kOtherKind), &first);
  EXPECT_EQ(ResolveHandle(old, kSearchKind), nullptr);
  RetireHandle(old);
  EXPECT_EQ(ResolveHandle(old, kOtherKind), nullptr);

  const std::vector<void*> again = UntilSlotComesBack(old, &second);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_NE(again.front(), old);
  EXPECT_EQ(ResolveHandle(again.front(), kOtherKind), &second);
  EXPECT_EQ(ResolveHandle(old, kOtherKind), nullptr);
  RetireHandle(old);  // ending it again leaves the new one alone
  EXPECT_EQ(ResolveHandle(again.front(), kOtherKind), &second);
  RetireHandle(again.front());
}

TEST(Handles, AValueThatWasNeverHandedOutNamesNothing) {
  int object = 0;
  for (const uintptr_t value :
       {uintptr_t{0}, uintptr_t{8}, reinterpret_cast<uintptr_t>(&object),
        (uintptr_t{1} << 63) | uintptr_t{0xFFFFFF} << 2, ~uintptr_t{0}, (uintptr_t{1} << 63) | 4}) {
    EXPECT_EQ(ResolveHandle(reinterpret_cast<void*>(value), kAnyObject), nullptr) << value;
    RetireHandle(reinterpret_cast<void*>(value));
  }
}

// Under the thread sanitizer: readers meet slots that others fill and empty.
TEST(Handles, ResolveWhileOtherThreadsRegisterAndRetire) {
  int object = 0;
  // Registered before the churners start and retired after they end, so it must resolve
  // throughout.
  void* kept = RegisterHandle(&object, kOtherKind);
  std::atomic<bool> stop{false};
  constexpr int kChurners = 3;
  std::vector<std::thread> churners;
  churners.reserve(kChurners);
  for (int t = 0; t < kChurners; ++t) {
    churners.emplace_back([&] {
      while (!stop.load()) RetireHandle(RegisterHandle(&object, kOtherKind));
    });
  }
  for (int i = 0; i < 100000; ++i) {
    ASSERT_EQ(ResolveHandle(kept, kOtherKind), &object);
  }
  // The churners loop until they see this, so joining first would wait for ever.
  stop = true;
  for (std::thread& churner : churners) churner.join();
  RetireHandle(kept);
}

}  // namespace
}  // namespace lumivane
