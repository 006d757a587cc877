// For tests of what processes share.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "lumivane/notifications.h"

namespace lumivane::test {

// Only a failing test waits this long, so it can be far beyond what a busy machine needs.
inline constexpr std::chrono::seconds kPatience{120};

// Forks. Expectations that fail in `body` make the child fail. It does not outlive the test.
pid_t StartChild(const std::function<void()>& body);
// The same, but `body` waits for SIGCONT. Threads are best started meanwhile: a lock that one of
// them held at the fork, in a sanitiser's allocator say, would stay locked in the child.
pid_t StartStoppedChild(const std::function<void()>& body);
testing::AssertionResult ChildSucceeds(pid_t child);

inline void InChild(const std::function<void()>& body) {
  EXPECT_TRUE(ChildSucceeds(StartChild(body)));
}

// Gives the test a private world in which nothing has happened yet, even if other tests have run in
// this process.
class EmptyWorld : public testing::Test {
 protected:
  EmptyWorld();
  ~EmptyWorld() override;

  const std::filesystem::path root_;
};

// Writes notices down as "NAME KEY=VALUE KEY=VALUE".
class NoticeLog {
 public:
  explicit NoticeLog(PXNoticeCentre centre);
  ~NoticeLog();

  // All since the last call, once there are `count` or it is plain that no more will come.
  std::vector<std::string> Take(size_t count);

 private:
  void Add(const char* name, PXDictionaryRef payload);

  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<std::string> lines_;
  PXObserverID observer_ = 0;
};

}  // namespace lumivane::test
