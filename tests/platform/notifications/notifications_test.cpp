#include <gmock/gmock.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <atomic>
#include <csignal>
#include <future>
#include <thread>

#include "platform/folders/folders.h"
#include "platform/notifications/centre.h"
#include "platform/notifications/channel.h"
#include "tests/support/processes.h"

namespace lumivane::test {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using Notices = EmptyWorld;

TEST_F(Notices, ABurstWaitsInOrderWhileTheListeningThreadIsBusy) {
  std::promise<void> resume;
  PXObserverID blocker = 0;
  const auto block = [](const char*, PXDictionaryRef, void* promise) {
    sigset_t blocked;
    pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
    EXPECT_TRUE(sigismember(&blocked, SIGINT));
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
  PXStopObserving(blocker);
}

TEST_F(Notices, RubbishAndSilentSendersDoNotHoldUpTheRest) {
  NoticeLog log(kPXDistributedCentre);
  const File folder(open(SharedMemoryFolder().c_str(), O_RDONLY));
  const fs::path socketPath = fs::path("/proc/self/fd") / std::to_string(folder.Descriptor()) /
                              fs::directory_iterator(SharedMemoryFolder())->path().filename();
  sockaddr_un address{AF_UNIX, {}};
  socketPath.native().copy(address.sun_path, sizeof address.sun_path - 1);
  const File silent(socket(AF_UNIX, SOCK_SEQPACKET, 0));
  ASSERT_EQ(connect(silent.Descriptor(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  for (const std::string& text :
       std::vector<std::string>{"junk", R"({"Name": 5})", std::string(3 * kLongestMessage, '['),
                                R"({"Name": "odd", "Payload": [1]})"}) {
    Broadcast(SharedMemoryFolder(), ViewBytes(text.data(), text.size()));
  }
  PostNotice(kPXDistributedCentre, "sound", nullptr);
  EXPECT_THAT(log.Take(2), ElementsAre("odd", "sound"));
}

TEST_F(Notices, TheSocketOfAProcessThatHasEndedIsClearedAway) {
  InChild([] { const NoticeLog log(kPXDistributedCentre); });
  ASSERT_FALSE(fs::is_empty(SharedMemoryFolder()));
  PostNotice(kPXDistributedCentre, "anyone", nullptr);
  EXPECT_TRUE(fs::is_empty(SharedMemoryFolder()));

  // The folder is not ours alone.
  const std::string foreign = SharedMemoryFolder() + "/other-socket";
  ASSERT_EQ(mknod(foreign.c_str(), S_IFSOCK | 0600, 0), 0);
  PostNotice(kPXDistributedCentre, "anyone", nullptr);
  EXPECT_TRUE(fs::exists(foreign));
}

TEST_F(Notices, StoppingWaitsForAHandlerOnAnotherThreadButNotForItself) {
  struct State {
    std::promise<void> entered;
    std::atomic<bool> finished = false;
    PXObserverID observer = 0;
  } state;
  const auto slow = [](const char*, PXDictionaryRef, void* context) {
    auto& shared = *static_cast<State*>(context);
    PXStopObserving(shared.observer);
    shared.entered.set_value();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    shared.finished = true;
  };
  ASSERT_EQ(PXObserveNotices(kPXLocalCentre, "go", slow, &state, &state.observer), kCMSuccess);
  const std::jthread poster([] {
    for (const char* name : {"other", "go", "go"}) PostNotice(kPXLocalCentre, name, nullptr);
  });
  state.entered.get_future().wait();
  PXStopObserving(state.observer);
  EXPECT_TRUE(state.finished);
}

}  // namespace
}  // namespace lumivane::test
