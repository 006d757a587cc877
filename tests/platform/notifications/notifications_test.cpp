/*
 * Checks that notices reach the right observers, in order and across processes, and that neither
 * dead listeners nor foreign or malformed input holds them up. Distributed notices travel through
 * sockets in a folder of the user's own within a shared one; posting also clears away sockets
 * there that nobody listens on. The tests fork children, leave dead sockets behind and speak to a
 * socket directly to bring about these states. The last two tests are about threads: stopping an
 * observer while its handler runs, and exiting while notices are posted.
 */
#include <gmock/gmock.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <future>
#include <thread>

#include "platform/files/file.h"
#include "platform/folders/folders.h"
#include "platform/notifications/centre.h"
#include "platform/notifications/channel.h"
#include "tests/support/processes.h"

namespace lumivane::test {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using Notices = EmptyWorld;

// The observer of "0" holds up the listening thread with the first notice while the other 99 are
// posted. None may be lost or overtake another once the thread goes on.
TEST_F(Notices, ABurstWaitsInOrderWhileTheListeningThreadIsBusy) {
  std::promise<void> resume;
  PXObserverID blocker = 0;
  const auto block = [](const char*, PXDictionaryRef, void* promise) {
    sigset_t blocked;
    // With no new set given, the call only reads the mask of the current thread. SIGINT must be
    // blocked on the listening thread, so that the signal goes to one of the program's own
    // threads.
    pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
    EXPECT_TRUE(sigismember(&blocked, SIGINT));
    // A promise gives out its future only once, which is enough because a single notice named "0"
    // is posted.
    static_cast<std::promise<void>*>(promise)->get_future().wait();
  };
  ASSERT_EQ(PXObserveNotices(kPXDistributedCentre, "0", block, &resume, &blocker), kCMSuccess);
  NoticeLog log(kPXDistributedCentre);

  std::vector<std::string> names;
  for (int i = 0; i < 100; ++i) {
    PostNotice(kPXDistributedCentre, names.emplace_back(std::to_string(i)).c_str(), nullptr);
  }
  resume.set_value();
  EXPECT_EQ(log.Take(names.size()), names);
  // The observer holds a pointer to `resume`, a local variable, so it must be gone before the test
  // returns.
  PXStopObserving(blocker);
}

TEST_F(Notices, AChildHearsOnlyTheObserversThatItAdded) {
  NoticeLog parents(kPXDistributedCentre);
  // Once a notice has come, the listening thread is waiting, and holds no lock of an allocator.
  PostNotice(kPXDistributedCentre, "listening", nullptr);
  ASSERT_EQ(parents.Take(1).size(), 1U);
  // fork copies only the calling thread, so the child has the parent's observers in memory but no
  // thread that listens. Its own log has to start one.
  InChild([&] {
    NoticeLog own(kPXDistributedCentre);
    const std::vector<std::string> names = {"first", "second", "third"};
    for (const std::string& name : names) PostNotice(kPXDistributedCentre, name.c_str(), nullptr);
    // An inherited observer, older than the child's own, would have heard each notice first.
    EXPECT_EQ(own.Take(names.size()), names);
    EXPECT_THAT(parents.Take(0), testing::IsEmpty());
  });
}

// Where the process's user has their listeners.
fs::path OwnFolder() { return fs::path(SharedMemoryFolder()) / UserFolderName(geteuid()); }

TEST_F(Notices, RubbishAndSilentSendersDoNotHoldUpTheRest) {
  NoticeLog log(kPXDistributedCentre);
  const File folder(open(OwnFolder().c_str(), O_RDONLY));
  // A socket address has room for only about a hundred characters, and the path of the sandbox may
  // be longer. The way through the open descriptor is short however deep the folder lies. The
  // log's socket is the only item there.
  const fs::path socketPath = fs::path("/proc/self/fd") / std::to_string(folder.Descriptor()) /
                              fs::directory_iterator(OwnFolder())->path().filename();
  sockaddr_un address{AF_UNIX, {}};
  socketPath.native().copy(address.sun_path, sizeof address.sun_path - 1);
  // This sender connects and never says anything. A listener that waited for its message would not
  // get to the ones that follow.
  const File silent(socket(AF_UNIX, SOCK_SEQPACKET, 0));
  ASSERT_EQ(connect(silent.Descriptor(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  // The first three are dropped: one is not JSON, one has a number for a name, and one is three
  // times the longest message allowed. The fourth has a proper name, so it is delivered although
  // its payload is a list.
  for (const std::string& text :
       std::vector<std::string>{"junk", R"({"Name": 5})", std::string(3 * kLongestMessage, '['),
                                R"({"Name": "odd", "Payload": [1]})"}) {
    Broadcast(SharedMemoryFolder(), ViewBytes(text.data(), text.size()));
  }
  PostNotice(kPXDistributedCentre, "sound", nullptr);
  EXPECT_THAT(log.Take(2), ElementsAre("odd", "sound"));
}

TEST_F(Notices, TheSocketOfAProcessThatHasEndedIsClearedAway) {
  // The child ends and leaves its socket in the folder. Nothing is removed until somebody posts
  // and finds no one listening there.
  InChild([] { const NoticeLog log(kPXDistributedCentre); });
  ASSERT_FALSE(fs::is_empty(OwnFolder()));
  PostNotice(kPXDistributedCentre, "anyone", nullptr);
  EXPECT_TRUE(fs::is_empty(OwnFolder()));

  // The shared folder is not ours alone.
  const std::string foreign = SharedMemoryFolder() + "/lumivane-listener-other";
  // Makes a socket file directly in the shared folder, outside the user's own. Nobody listens on
  // it, yet posting must leave it alone.
  ASSERT_EQ(mknod(foreign.c_str(), S_IFSOCK | 0600, 0), 0);
  PostNotice(kPXDistributedCentre, "anyone", nullptr);
  EXPECT_TRUE(fs::exists(foreign));
}

// A listener killed between binding its socket and listening leaves it under a hidden name.
TEST_F(Notices, TheHiddenSocketOfAListenerKilledBeforeItListenedIsClearedAway) {
  const fs::path folder = OwnFolderIn(SharedMemoryFolder());
  // The socket is closed when the lambda returns, but its file stays behind, as it does after a
  // listener was killed. Both sockets are equally dead; only their age will tell them apart.
  const auto bindHidden = [&](const char* name) {
    const File socket(::socket(AF_UNIX, SOCK_SEQPACKET, 0));
    sockaddr_un address{AF_UNIX, {}};
    (folder / name).native().copy(address.sun_path, sizeof address.sun_path - 1);
    EXPECT_EQ(bind(socket.Descriptor(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    return folder / name;
  };
  const fs::path killed = bindHidden(".lumivane-listener-1-1");
  const fs::path binding = bindHidden(".lumivane-listener-2-2");
  // One socket is made an hour old and the other stays new. A listener needs only a moment between
  // binding and listening, so just the old one can be given up.
  const timespec hourAgo{time(nullptr) - 3600, 0};
  const timespec times[] = {hourAgo, hourAgo};
  ASSERT_EQ(utimensat(AT_FDCWD, killed.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);

  PostNotice(kPXDistributedCentre, "anyone", nullptr);
  EXPECT_FALSE(fs::exists(fs::symlink_status(killed)));
  // One that may be about to listen is left to its process.
  EXPECT_TRUE(fs::exists(fs::symlink_status(binding)));
}

// Sockets that are bound and then closed, as those of processes that have ended.
void LeaveDeadSockets(const fs::path& folder, int count) {
  // Closing a bound socket does not remove its file, so each round leaves one more name on which a
  // connection is refused.
  fs::create_directories(folder);
  for (int i = 0; i < count; ++i) {
    const File dead(socket(AF_UNIX, SOCK_SEQPACKET, 0));
    sockaddr_un address{AF_UNIX, {}};
    (folder / ("lumivane-listener-dead-" + std::to_string(i)))
        .native()
        .copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(bind(dead.Descriptor(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  }
}

// Counts the entries by walking the folder once; "." and ".." are not among them.
size_t ItemsIn(const fs::path& folder) {
  return std::distance(fs::directory_iterator(folder), fs::directory_iterator());
}

TEST_F(Notices, WhatAStrangerLeavesCostsLittleAndStaysWhileUsersHearEachOther) {
  const std::optional<Account> user = OrdinaryUser();
  const std::optional<Account> stranger = Stranger();
  if (!stranger) GTEST_SKIP() << kNeedsAccounts;
  OpenTo(*user);
  const fs::path shared = SharedMemoryFolder();
  const fs::path strangers = shared / UserFolderName(stranger->user);

  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t listening = StartChildAs(*stranger, [&] {
    NoticeLog log(kPXDistributedCentre);
    // The byte tells the parent that the stranger's log is listening. Without it the user's notice
    // could be posted too early, and the stranger would wait for it in vain.
    EXPECT_EQ(write(ready[1], "", 1), 1);
    EXPECT_THAT(log.Take(1), ElementsAre("from the user"));
  });
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  InChildAs(*user, [] { PostNotice(kPXDistributedCentre, "from the user", nullptr); });
  EXPECT_TRUE(ChildSucceeds(listening));

  // What the stranger leaves in their own folder costs them their notices, and nobody else more
  // than a few hundred tries.
  constexpr int kDead = 20000;
  InChildAs(*stranger, [&] {
    LeaveDeadSockets(shared, kDead);
    LeaveDeadSockets(OwnFolderIn(shared), kDead);
  });
  // Leaves one dead socket in the user's own folder, which the posts below have to clear away.
  InChildAs(*user, [] { const NoticeLog ended(kPXDistributedCentre); });

  InChildAs(*user, [&] {
    NoticeLog log(kPXDistributedCentre);
    constexpr int kPosts = 10;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kPosts; ++i) PostNotice(kPXDistributedCentre, "from the user", nullptr);
    const auto spent = std::chrono::steady_clock::now() - start;
    // With 40000 dead sockets about, ten posts can stay below a second only if a post doesn't try
    // them all.
    EXPECT_LT(spent, std::chrono::seconds(1)) << "for " << kPosts << " posts";
    EXPECT_EQ(log.Take(kPosts).size(), kPosts);
    // Of the user's sockets only that of the listener that is alive is left.
    EXPECT_EQ(ItemsIn(shared / UserFolderName(geteuid())), 1);
  });

  PostNotice(kPXDistributedCentre, "from the administrator", nullptr);
  // The 20000 dead sockets and the one of the stranger's earlier listener are still there: even a
  // post by the administrator removes nothing from another user's folder.
  EXPECT_EQ(ItemsIn(strangers), kDead + 1);
  EXPECT_GE(ItemsIn(shared), kDead);
}

TEST_F(Notices, StoppingWaitsForAHandlerOnAnotherThreadButNotForItself) {
  struct State {
    std::promise<void> entered;
    std::atomic<bool> finished = false;
    PXObserverID observer = 0;
  } state;
  const auto slow = [](const char*, PXDictionaryRef, void* context) {
    auto& shared = *static_cast<State*>(context);
    // The handler stops its own observer. Waiting here for the running handler to finish would
    // mean waiting for itself for ever.
    PXStopObserving(shared.observer);
    shared.entered.set_value();
    // Leaves time for the other thread to call PXStopObserving while the handler is still running;
    // if that call did not wait, `finished` would still be false.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    shared.finished = true;
  };
  ASSERT_EQ(PXObserveNotices(kPXLocalCentre, "go", slow, &state, &state.observer), kCMSuccess);
  const std::jthread poster([] {
    // "other" does not match the observer. The second "go" must find it stopped already, since a
    // second set_value on the same promise would throw.
    for (const char* name : {"other", "go", "go"}) PostNotice(kPXLocalCentre, name, nullptr);
  });
  state.entered.get_future().wait();
  PXStopObserving(state.observer);
  EXPECT_TRUE(state.finished);
}

// The processes it starts exit while their threads post. The race detector and the address checker
// fail one that reads what the exit has freed; most did, while a string that the posts read was
// destroyed at exit.
TEST_F(Notices, ExitWhileThreadsPostReadsNothingThatItFreed) {
  constexpr char kPosting[] = "LUMIVANE_TEST_POSTING";
  constexpr uint32_t kProcesses = 10;
  constexpr uint32_t kThreads = 4;
  // The same test plays two parts. Started with the variable set, it posts and exits; otherwise it
  // starts such processes and judges how they ended.
  if (std::getenv(kPosting) != nullptr) {
    const auto ignore = [](const char*, PXDictionaryRef, void*) {};
    ASSERT_EQ(PXObserveNotices(kPXDistributedCentre, nullptr, ignore, nullptr, nullptr),
              kCMSuccess);
    // The detached threads go on counting during the exit, so the counter must be static and have
    // nothing to destroy.
    static constinit std::atomic<uint32_t> posts = 0;
    for (uint32_t thread = 0; thread < kThreads; ++thread) {
      std::thread([] {
        for (;;) {
          PostNotice(kPXDistributedCentre, "exit", nullptr);
          ++posts;
        }
      }).detach();
    }
    while (posts < 10 * kThreads) std::this_thread::yield();
    // exit runs the static destructors while the detached threads are still posting, which is the
    // very moment under test. It doesn't return, so the part below runs only in the parent.
    std::exit(EXIT_SUCCESS);
  }

  std::vector<pid_t> processes;
  for (uint32_t process = 0; process < kProcesses; ++process) {
    processes.push_back(StartTestAfresh({std::string(kPosting) + "=1"}));
  }
  uint32_t failed = 0;
  // A process that could not be started counts as failed without being waited for. All the others
  // are waited for, even after one has failed.
  for (const pid_t process : processes) failed += process < 0 || !ChildSucceeds(process);
  EXPECT_EQ(failed, 0U) << "of " << kProcesses << " processes";
}

}  // namespace
}  // namespace lumivane::test
