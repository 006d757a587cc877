// For tests of what processes share.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "lumivane/notifications.h"

namespace lumivane::test {

// Forks. Expectations that fail in `body` make the child fail.
pid_t StartChild(const std::function<void()>& body);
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
