#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <thread>
#include <vector>

#include "tests/support/bitmaps.h"
#include "tests/support/device_world.h"
#include "tests/support/profiles.h"
#include "tests/support/worlds.h"

namespace lumivane::test {
namespace {

using Forks = DeviceWorld;

// The address checker's allocator has locks of its own, which it does not take around a fork: a
// child may wait for ever on one that a thread of the parent held, whatever the library does.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAllocatorSurvivesForks = false;
#elif defined(__has_feature)
constexpr bool kAllocatorSurvivesForks = !__has_feature(address_sanitizer);
#else
constexpr bool kAllocatorSurvivesForks = true;
#endif

// A call of each kind that takes one of the library's process-wide locks: objects and their
// handles, memory blocks, file names and open files, the list of installed profiles, devices.
void UseTheLibrary(const CMProfileLocation& file, uint32_t device) {
  const Ref<CMProfile> profile = OpenAt(file);
  const World world = WorldBetween(profile.get(), FromBytes(WideProfile().Build()).get());
  EXPECT_NE(world, nullptr);
  PXBlockDispose(PXBlockNew(64));
  PXHandleDispose(PXHandleNew(64));
  uint32_t profiles = 0;
  EXPECT_EQ(CMIterateLumivaneFolder(nullptr, nullptr, &profiles, nullptr), kCMSuccess);
  EXPECT_EQ(Register(kCMDevicePrinter, device), kCMSuccess);
  EXPECT_EQ(CMUnregisterColorDevice(kCMDevicePrinter, device), kCMSuccess);
}

// Objects, their handles and memory blocks, made and released as fast as can be. All are alive
// at once, so that their addresses differ.
void MakeAndRelease(size_t count) {
  PXArrayRef array = PXArrayNew();
  for (size_t i = 0; i < count; ++i) {
    PXDictionaryRef dictionary = PXDictionaryNew();
    EXPECT_EQ(PXArrayAdd(array, dictionary), kCMSuccess);
    PXRelease(dictionary);
  }
  PXRelease(array);
  PXHandleDispose(PXHandleNew(16));
  PXBlockDispose(PXBlockNew(16));
}

// A small bitmap through a world that other threads use too, which adjusts its chain to each job.
void Match(const World& world) {
  Bytes pixels(16 * 16 * 4, 0x80);
  CMBitmap bitmap = BitmapOver(pixels, kCMLayoutRGBA8, 32, 16);
  EXPECT_EQ(CWMatchBitmap(world.get(), &bitmap, nullptr, nullptr, nullptr), kCMSuccess);
}

TEST_F(Forks, LeaveTheChildTheLibraryWhileOthersMakeAndReleaseObjects) {
  if (!kAllocatorSurvivesForks) GTEST_SKIP() << "the address checker's allocator hangs children";
  CMProfileLocation file{kLocationFileSpec, {}};
  const std::string path = Save("local/Lumivane/Profiles/Matrix.icc");
  ASSERT_EQ(PXFileSpecFromPath(path.c_str(), &file.body.file), kCMSuccess);
  UseTheLibrary(file, 1);
  const World shared = WorldBetween(FromBytes(MatrixProfile().Build()).get(),
                                    FromBytes(WideProfile().Build()).get());

  // A quarter of the threads go through files and devices, a quarter match through the shared
  // world, and the others only make objects.
  constexpr uint32_t kThreads = 8;
  constexpr uint32_t kChildren = 60;
  std::atomic<bool> stop = false;
  std::vector<std::jthread> threads;
  for (uint32_t thread = 0; thread < kThreads; ++thread) {
    threads.emplace_back([&, thread] {
      while (!stop) {
        if (thread % 4 == 0) {
          UseTheLibrary(file, 100 + thread);
        } else if (thread % 4 == 1) {
          Match(shared);
        } else {
          MakeAndRelease(1);
        }
      }
    });
  }
  std::vector<pid_t> children;
  for (uint32_t child = 0; child < kChildren; ++child) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    children.push_back(StartChild([&] {
      // A child that hangs does not leave the test hanging.
      alarm(kPatience.count());
      MakeAndRelease(100);  // enough to meet every shard of the registry of live objects
      UseTheLibrary(file, 1000 + child);
      Match(shared);
    }));
  }
  stop = true;
  threads.clear();

  uint32_t hung = 0;
  for (const pid_t child : children) {
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    hung += WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }
  EXPECT_EQ(hung, 0U) << "of " << kChildren << " children";
}

}  // namespace
}  // namespace lumivane::test
