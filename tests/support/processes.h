// For tests of what processes share.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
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

// Returns once the file at `path` has changed, as a writer in another process begins to write it,
// or after a second at most.
void WaitForChange(const std::filesystem::path& path);

// Tests of what one user may do to another run as ordinary users. Under the administrator they are
// "nobody" and, for the stranger, "daemon"; anyone else runs them as themselves, with no stranger.
struct Account {
  uid_t user;
  gid_t group;
};
// Nothing where the tests cannot switch to an ordinary user.
std::optional<Account> OrdinaryUser();
// Nothing where there cannot be two ordinary users.
std::optional<Account> Stranger();
// The reason to give when one of them is missing.
inline constexpr char kNeedsAccounts[] =
    "needs two ordinary users: run the tests as the administrator, with accounts nobody and daemon";

// Like StartChild, in a process that has become `account`.
pid_t StartChildAs(const Account& account, const std::function<void()>& body);
inline void InChildAs(const Account& account, const std::function<void()>& body) {
  EXPECT_TRUE(ChildSucceeds(StartChildAs(account, body)));
}

// The library reads its plug-in folders and its ZELPHCMM_ variables once a process, and settles its
// worker threads once. A test that depends on doing that itself, or that leaves what it read
// behind, begins with RUN_IN_A_FRESH_PROCESS: unless it is the only test of its process, it is run
// alone in a new process that starts from the environment this one started with, and its result
// there is its result here.
#define RUN_IN_A_FRESH_PROCESS()                        \
  do {                                                  \
    if (::lumivane::test::RanInAFreshProcess()) return; \
  } while (false)

// True once the test has run elsewhere; false when it runs here.
bool RanInAFreshProcess();

// Starts the test alone in a new process, from the environment this one started with and
// `variables` ("NAME=VALUE") besides. -1 when it cannot.
pid_t StartTestAfresh(std::vector<std::string> variables);

// Called by main before anything changes the environment.
void KeepTheStartingEnvironment();

// Sets or removes an environment variable for as long as it lives, and then puts it back.
class ScopedVariable {
 public:
  // Null removes the variable.
  ScopedVariable(const char* name, const char* value);
  ~ScopedVariable();
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// Gives the test a private world in which nothing has happened yet, even if other tests have run in
// this process.
class EmptyWorld : public testing::Test {
 protected:
  EmptyWorld();
  ~EmptyWorld() override;

  // Hands the world to `owner` and lets every user reach it, as they all reach the real folders.
  void OpenTo(const Account& owner) const;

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
