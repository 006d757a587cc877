/*
 * Runs test code in other processes: in a forked child, in a child that has become another user,
 * or in a new run of this program for a single test. Failures come back as the exit status, which
 * ChildSucceeds turns into an assertion. New runs start from the environment that
 * KeepTheStartingEnvironment saved, so that has to be called before anything changes a variable.
 * The rest gives a test its own root folder through LUMIVANE_ROOT, and gathers notices under a
 * lock until a test takes them.
 */
#include "tests/support/processes.h"

#include <grp.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "tests/support/sandbox.h"

namespace lumivane::test {
namespace {

std::vector<std::string>& StartingEnvironment() {
  static std::vector<std::string> variables;
  return variables;
}

}  // namespace

// Copies the texts, because later calls of setenv can replace what `environ` points to. It
// appends, so it is to be called once.
void KeepTheStartingEnvironment() {
  for (char** variable = environ; *variable != nullptr; ++variable) {
    StartingEnvironment().emplace_back(*variable);
  }
}

pid_t StartTestAfresh(std::vector<std::string> variables) {
  const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
  std::string program = program_invocation_name;
  std::string filter = std::string("--gtest_filter=") + test.test_suite_name() + "." + test.name();
  std::string brief = "--gtest_brief=1";
  char* const arguments[] = {program.data(), filter.data(), brief.data(), nullptr};
  variables.insert(variables.begin(), StartingEnvironment().begin(), StartingEnvironment().end());
  std::vector<char*> environment;
  environment.reserve(variables.size() + 1);
  // These pointers lead into the strings of `variables`, so that vector must be complete by now
  // and stay unchanged until the process has started.
  for (std::string& variable : variables) environment.push_back(variable.data());
  environment.push_back(nullptr);

  std::fflush(nullptr);
  pid_t child = -1;
  const int error =
      posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, arguments, environment.data());
  EXPECT_EQ(error, 0) << "cannot start a process for the test";
  return error == 0 ? child : -1;
}

bool RanInAFreshProcess() {
  const testing::UnitTest& tests = *testing::UnitTest::GetInstance();
  // In the process started below the filter leaves one test, so this answers false there and the
  // body runs. A repeated test shares its process with its earlier rounds, so being the only test
  // is not enough.
  if (tests.test_to_run_count() == 1 && GTEST_FLAG_GET(repeat) == 1) return false;
  if (const pid_t child = StartTestAfresh({}); child > 0) {
    EXPECT_TRUE(ChildSucceeds(child)) << "in a process of its own";
  }
  // Also true when no process could be started: StartTestAfresh has recorded the failure, and the
  // body must not run here.
  return true;
}

ScopedVariable::ScopedVariable(const char* name, const char* value) : name_(name) {
  // Copied before the variable is changed, since that can invalidate the pointer. `old_` stays
  // empty if the variable was not set, which is different from being set to an empty text.
  if (const char* old = std::getenv(name)) old_ = old;
  if (value != nullptr) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
}

ScopedVariable::~ScopedVariable() {
  if (old_) {
    setenv(name_.c_str(), old_->c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}
namespace {

std::optional<Account> FindAccount(const char* name) {
  std::vector<char> texts(16 * 1024);
  passwd entry{};
  passwd* found = nullptr;
  // For an unknown name getpwnam_r can return 0 and leave `found` null, so both are checked.
  if (getpwnam_r(name, &entry, texts.data(), texts.size(), &found) != 0 || found == nullptr) {
    return std::nullopt;
  }
  return Account{entry.pw_uid, entry.pw_gid};
}

// The order matters: once the user has changed, the process may no longer change its groups. Real,
// effective and saved IDs are all set, so there is no way back.
bool Become(const Account& account) {
  return setgroups(0, nullptr) == 0 &&
         setresgid(account.group, account.group, account.group) == 0 &&
         setresuid(account.user, account.user, account.user) == 0;
}

// Where the administrator's processes cannot become others, a container's say, there is nobody
// else to be.
std::optional<Account> AccountToBecome(const char* name) {
  if (geteuid() != 0) return std::nullopt;
  const std::optional<Account> account = FindAccount(name);
  if (!account || account->user == 0) return std::nullopt;
  std::fflush(nullptr);
  const pid_t child = fork();
  // Become cannot be undone, so it is tried in a child that exists only for this, and the answer
  // is its exit status.
  if (child == 0) _exit(Become(*account) ? EXIT_SUCCESS : EXIT_FAILURE);
  int status = -1;
  waitpid(child, &status, 0);
  return status == 0 ? account : std::nullopt;
}

}  // namespace

void WaitForChange(const std::filesystem::path& path) {
  const auto ChangeTime = [&] {
    // If the file is missing, stat leaves the zeros, so its creation counts as a change too.
    struct stat status {};
    stat(path.c_str(), &status);
    return std::pair(status.st_ctim.tv_sec, status.st_ctim.tv_nsec);
  };
  // A change made before this reading goes unnoticed.
  const auto before = ChangeTime();
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (ChangeTime() == before && std::chrono::steady_clock::now() < end) {
  }
}

pid_t StartChild(const std::function<void()>& body) {
  // Text still in the buffers would be copied by the fork and printed by both processes.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child != 0) return child;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // An exception that escapes `body` ends the child here. Without noexcept it would unwind into
  // the child's copy of the test that called StartChild.
  [&]() noexcept { body(); }();
  std::fflush(nullptr);
  // HasFailure also counts failures that the test had recorded before the fork. _exit skips the
  // exit handlers and destructors inherited from the parent.
  _exit(testing::Test::HasFailure() ? EXIT_FAILURE : EXIT_SUCCESS);
}

pid_t StartStoppedChild(const std::function<void()>& body) {
  const pid_t child = StartChild([&] {
    raise(SIGSTOP);
    body();
  });
  // WUNTRACED makes waitpid return when the child stops, not only when it ends. The child has
  // therefore stopped by the time the caller gets its ID, and a SIGCONT sent then is not lost.
  EXPECT_EQ(waitpid(child, nullptr, WUNTRACED), child);
  return child;
}

testing::AssertionResult ChildSucceeds(pid_t child) {
  int status = -1;
  // The status is 0 only after a normal exit with code 0. An exit with code 1 shows as 256, and a
  // death by SIGKILL as 9.
  if (waitpid(child, &status, 0) == child && status == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the child ended with status " << status;
}

std::optional<Account> OrdinaryUser() {
  if (geteuid() != 0) return Account{geteuid(), getegid()};
  // Static, so the trial fork happens once per process.
  static const std::optional<Account> nobody = AccountToBecome("nobody");
  return nobody;
}

std::optional<Account> Stranger() {
  static const std::optional<Account> daemon = AccountToBecome("daemon");
  const std::optional<Account> user = OrdinaryUser();
  // Two names can share one user ID, and then there is no stranger.
  return user && daemon && daemon->user != user->user ? daemon : std::nullopt;
}

pid_t StartChildAs(const Account& account, const std::function<void()>& body) {
  return StartChild([&] {
    if (account.user != geteuid()) {
      // A failed ASSERT returns from this lambda, so `body` never runs as the wrong user and the
      // child reports failure.
      ASSERT_TRUE(Become(account)) << "cannot become user " << account.user;
      prctl(PR_SET_PDEATHSIG, SIGKILL);  // A new user clears it.
    }
    body();
  });
}

EmptyWorld::EmptyWorld() : root_(std::filesystem::canonical(NewFolder())) {
  setenv("LUMIVANE_ROOT", root_.c_str(), 1);
}

// Points the library back at the root that all tests of this process share.
EmptyWorld::~EmptyWorld() { setenv("LUMIVANE_ROOT", Root().c_str(), 1); }

void EmptyWorld::OpenTo(const Account& owner) const {
  namespace fs = std::filesystem;
  // Others may pass through the shared root to reach this world, but may not list it.
  fs::permissions(Root(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  fs::permissions(root_, fs::perms(0755));
  EXPECT_EQ(lchown(root_.c_str(), owner.user, owner.group), 0);
  // Reaches only what exists now, so files that a test adds later keep the owner that made them.
  for (const auto& item : fs::recursive_directory_iterator(root_)) {
    EXPECT_EQ(lchown(item.path().c_str(), owner.user, owner.group), 0) << item;
  }
}

NoticeLog::NoticeLog(PXNoticeCentre centre) {
  // Captures nothing, so that it converts to a plain function pointer; the log itself travels as
  // the last argument.
  const auto add = [](const char* name, PXDictionaryRef payload, void* log) {
    static_cast<NoticeLog*>(log)->Add(name, payload);
  };
  EXPECT_EQ(PXObserveNotices(centre, nullptr, add, this, &observer_), kCMSuccess);
}

// Has to come before the members are destroyed, because Add uses the lock and the lines.
NoticeLog::~NoticeLog() { PXStopObserving(observer_); }

std::vector<std::string> NoticeLog::Take(size_t count) {
  std::unique_lock lock(mutex_);
  // Take(0) does not wait. Otherwise fewer than `count` lines come back once kPatience has passed,
  // and more if they had already arrived.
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
  // The line is finished before the lock is taken, so the lock covers only the hand-over.
  const std::lock_guard lock(mutex_);
  lines_.push_back(std::move(line));
  arrived_.notify_all();
}

}  // namespace lumivane::test
