#include "tests/support/processes.h"

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <utility>

#include "tests/support/sandbox.h"

namespace lumivane::test {

pid_t StartChild(const std::function<void()>& body) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child != 0) return child;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  [&]() noexcept { body(); }();
  std::fflush(nullptr);
  _exit(testing::Test::HasFailure() ? EXIT_FAILURE : EXIT_SUCCESS);
}

pid_t StartStoppedChild(const std::function<void()>& body) {
  const pid_t child = StartChild([&] {
    raise(SIGSTOP);
    body();
  });
  EXPECT_EQ(waitpid(child, nullptr, WUNTRACED), child);
  return child;
}

testing::AssertionResult ChildSucceeds(pid_t child) {
  int status = -1;
  if (waitpid(child, &status, 0) == child && status == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the child ended with status " << status;
}

EmptyWorld::EmptyWorld() : root_(std::filesystem::canonical(NewFolder())) {
  setenv("LUMIVANE_ROOT", root_.c_str(), 1);
}

EmptyWorld::~EmptyWorld() { setenv("LUMIVANE_ROOT", Root().c_str(), 1); }

NoticeLog::NoticeLog(PXNoticeCentre centre) {
  const auto add = [](const char* name, PXDictionaryRef payload, void* log) {
    static_cast<NoticeLog*>(log)->Add(name, payload);
  };
  EXPECT_EQ(PXObserveNotices(centre, nullptr, add, this, &observer_), kCMSuccess);
}

NoticeLog::~NoticeLog() { PXStopObserving(observer_); }

std::vector<std::string> NoticeLog::Take(size_t count) {
  std::unique_lock lock(mutex_);
  arrived_.wait_for(lock, kPatience, [&] { return lines_.size() >= count; });
  return std::exchange(lines_, {});
}

void NoticeLog::Add(const char* name, PXDictionaryRef payload) {
  std::string line = name;
  for (size_t i = 0; i < PXDictionaryCount(payload); ++i) {
    const char* key = PXDictionaryKeyAt(payload, i);
    PXStringRef value = PXCopyDebugText(PXDictionaryFind(payload, key));
    line.append(" ").append(key).append("=").append(PXStringUTF8(value));
    PXRelease(value);
  }
  const std::lock_guard lock(mutex_);
  lines_.push_back(std::move(line));
  arrived_.notify_all();
}

}  // namespace lumivane::test
