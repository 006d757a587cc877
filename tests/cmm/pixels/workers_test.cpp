/*
 * Checks that a manager which shares a colour conversion among threads gives the same results as
 * one thread working alone. A small subclass fixes the thread count and turns a bitmap or a colour
 * list into a job; a progress recorder shows the share of the calling thread and can cancel it.
 * The parameterised tests compare pictures, lists, overlapping bitmaps and failures for each
 * thread count. The others cover when workers start, nested and cancelled jobs, the semaphore, and
 * what a forked child can still do.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <future>
#include <thread>

#include "cmm/core/runtime/preferences.h"
#include "cmm/pixels/workers/mp_manager.h"
#include "cmm/pixels/workers/semaphore.h"
#include "tests/cmm/pixels/fixtures.h"

namespace lumivane::cmm {
namespace {

using testing::ElementsAre;

constexpr int32_t kWidth = 333;
constexpr int32_t kHeight = 310;  // enough pixels to start the workers

class Manager : public CMMMPManager {
 public:
  // The preference counts only while GetNofCPUs first runs: the number found then is kept, which
  // is why the tests below still get 1 for -3 after the preference has gone back to 0.
  explicit Manager(int32_t threads) {
    GetPrefs().threadCount = threads;
    GetNofCPUs();
    GetPrefs().threadCount = 0;
  }

  CMMErr Match(CMMConvNode* chain, const World& world, const CMBitmap& source, CMBitmap destination,
               Progress* progress = nullptr) {
    CMMBitmapParams job{chain, &world, &source, &destination};
    job.notifier = progress != nullptr ? &progress->notifier : nullptr;
    return Run(job);
  }

  // Whether gray noise comes out inverted.
  bool Inverts(int32_t width = kWidth, int32_t height = kHeight, Progress* progress = nullptr) {
    Shuffle node(1, 1, kPrecision8Bits);
    const Bytes noise = Noise(width * height);
    Bytes pixels = noise;
    const CMBitmap bitmap = BitmapAt(pixels.data(), kCMLayoutGray8, 8, width, height);
    return Match(&node, World(kCMSpaceGray), bitmap, bitmap, progress) == 0 &&
           std::ranges::equal(pixels, noise, [](int a, int b) { return a == 255 - b; });
  }

  // The number of pixels that the calling thread takes.
  int32_t OwnShare(int32_t width, int32_t height) {
    Progress progress;
    EXPECT_TRUE(Inverts(width, height, &progress));
    // The first number reported is the calling thread's whole share, before any of it is done: 155
    // rows of 333, or 51615 pixels, for two threads.
    return progress.calls.front();
  }
};

class AnyThreadCount : public testing::TestWithParam<int32_t> {
 protected:
  Manager manager_{GetParam()};
};

TEST_P(AnyThreadCount, GivesThePictureAndTheListOfOneThread) {
  Shuffle node(3, 3);
  const World world;
  Bytes source = Noise(kWidth * kHeight * 8);
  // Heights of 310, 2 and 1 keep 103230 pixels but give widths of 333, 51615 and 103230, so that
  // there are sometimes fewer rows than threads.
  for (const int32_t height : {kHeight, 2, 1}) {
    const int32_t width = kWidth * kHeight / height;
    Bytes expected(source.size());
    Bytes result(source.size());
    const CMBitmap from = BitmapAt(source.data(), kCMLayoutBGRA8, 32, width, height);
    EXPECT_EQ(
        Process(&node, world, from, BitmapAt(expected.data(), kCMLayoutRGBA16, 64, width, height)),
        0);
    EXPECT_EQ(manager_.Match(&node, world, from,
                             BitmapAt(result.data(), kCMLayoutRGBA16, 64, width, height)),
              0);
    EXPECT_TRUE(result == expected) << height;
  }

  // Copied before the first call converts source in place. The 103229 colours divide evenly by
  // none of 2, 3 and 8, so the slices cannot all be equal.
  Bytes list = source;
  CMMColorParams alone{&node, &world, reinterpret_cast<CMColor*>(source.data()),
                       kWidth * kHeight - 1};
  CMMColorParams shared{&node, &world, reinterpret_cast<CMColor*>(list.data()), alone.count};
  EXPECT_EQ(CMMProcessColors(&alone), 0);
  EXPECT_EQ(manager_.Run(shared), 0);
  EXPECT_TRUE(list == source);
}

TEST_P(AnyThreadCount, GivesOverlappingBitmapsTheResultOfSeparateOnes) {
  struct Place {
    CMPixelLayout layout;
    int32_t pixelSize;
    int32_t offset;
    int32_t rowBytes;
  };
  constexpr int32_t kRow = kWidth * 4;
  constexpr int32_t kLastRow = kRow * (kHeight - 1);
  const std::pair<Place, Place> kCases[] = {
      {{kCMLayoutRGBA8, 32, 0, kRow}, {kCMLayoutARGB8, 32, 0, kRow}},
      {{kCMLayoutRGBA16, 64, 0, 2 * kRow}, {kCMLayoutRGBA16, 64, 0, 2 * kRow}},
      {{kCMLayoutRGBA16, 64, 0, 2 * kRow}, {kCMLayoutARGB16, 64, 0, 2 * kRow}},
      {{kCMLayoutRGBA8, 32, 0, kRow}, {kCMLayoutRGBA8, 32, 5, kRow}},
      {{kCMLayoutRGBA8, 32, 5, kRow}, {kCMLayoutRGBA8, 32, 0, kRow}},
      {{kCMLayoutRGBA8, 32, 0, kRow}, {kCMLayoutRGBA8, 32, 3 * kRow, kRow}},
      {{kCMLayoutRGBA8, 32, 0, kRow}, {kCMLayoutRGBA8, 32, 0, kRow + 8}},
      {{kCMLayoutRGBA8, 32, 0, kRow}, {kCMLayoutRGBA8, 32, kLastRow, -kRow}},
      {{kCMLayoutRGBA8, 32, kLastRow + kRow, -kRow}, {kCMLayoutRGB8, 24, kLastRow, -kRow}},
      {{kCMLayoutRGB8, 24, 0, kWidth * 3}, {kCMLayoutRGBA16, 64, 0, 2 * kRow}},
      {{kCMLayoutRGBA16, 64, 0, 2 * kRow}, {kCMLayoutARGB8, 32, 0, kRow}},
      {{kCMLayoutRGBA16, 64, 0, 2 * kRow}, {kCMLayoutRGB8, 24, 4000, 2 * kRow}},
      {{kCMLayoutRGBA8, 32, 0, 2 * kRow}, {kCMLayoutRGBA8, 32, kRow, 2 * kRow}},
      {{kCMLayoutRGBA8, 32, 0, 2 * kRow}, {kCMLayoutRGBA8, 32, kRow + 1, 2 * kRow}},
  };
  const auto describe = [](Bytes& memory, const Place& place) {
    return CMBitmap{&memory[place.offset], kWidth,       kHeight, place.rowBytes,
                    place.pixelSize,       place.layout, 0,       0};
  };
  // Two spare rows are needed: RGB8 rows at offset 4000 end at byte 309 x 2664 + 4000 + 999 =
  // 828175, past the 825840 of 310 rows but within these 831168.
  const Bytes noise = Noise(2 * kRow * (kHeight + 2));
  Shuffle node(3, 3);
  for (const auto& test : kCases) {
    for (CMMConvNode* chain : std::initializer_list<CMMConvNode*>{&node, nullptr}) {
      Bytes shared = noise;
      Bytes apart = noise;
      const CMBitmap source = describe(shared, test.first);
      // The reference result must come first, because the next call overwrites the source that
      // both read.
      EXPECT_EQ(Process(chain, World(), source, describe(apart, test.second)), 0);
      EXPECT_EQ(manager_.Match(chain, World(), source, describe(shared, test.second)), 0);
      EXPECT_TRUE(shared == apart) << &test - kCases << (chain != nullptr ? " with a chain" : "");
    }
  }
}

TEST_P(AnyThreadCount, ReportsFailureWhicheverSliceMeetsIt) {
  Tripwire node;
  const Bytes noise = Noise(kWidth * kHeight * 4);
  // One byte in the first, second or last row trips the node, and the same status must come back
  // whichever thread meets it.
  for (const int32_t row : {0, 1, kHeight - 1}) {
    Bytes pixels = noise;
    pixels[row * kWidth] = 0xFF;
    const CMBitmap bitmap = BitmapAt(pixels.data(), kCMLayoutGray8, 8, kWidth, kHeight);
    EXPECT_EQ(manager_.Match(&node, World(kCMSpaceGray), bitmap, bitmap), kCMNamedColorNotFound);
  }

  Bytes pixels = noise;
  const CMBitmap source = BitmapAt(pixels.data(), kCMLayoutRGB8, 24, kWidth, kHeight);
  CMBitmap destination = BitmapAt(&pixels[1], kCMLayoutCMYK8, 24, kWidth, kHeight);
  EXPECT_EQ(manager_.Match(&node, World(), source, destination), kCMUnsupportedLayout);
  destination = BitmapAt(&pixels[1], kCMLayoutRGB8, 24, kWidth, kHeight - 1);
  EXPECT_EQ(manager_.Match(&node, World(), source, destination), kCMBadDestinationBitmap);
  // A job with a bad destination must be refused before its first pixel is written.
  EXPECT_TRUE(pixels == noise);
}

INSTANTIATE_TEST_SUITE_P(Pixels, AnyThreadCount, testing::Values(1, 2, 3, 8),
                         testing::PrintToStringParamName());

TEST(WorkerThreads, StartForALargeJobAndThenServeSmallerOnes) {
  // The order matters. 102399 pixels start no workers, so the caller does them all; 102400 do, and
  // 10 rows over 4 threads leave it 3. After that 10241 pixels in one row are shared, 10241 / 4
  // rounded up being 2561, while 10240 are not, and two rows of 6000 leave it one.
  Manager manager(4);
  EXPECT_EQ(manager.OwnShare(102399, 1), 102399);
  EXPECT_EQ(manager.OwnShare(10240, 10), 3 * 10240);
  EXPECT_EQ(manager.OwnShare(10241, 1), 2561);
  EXPECT_EQ(manager.OwnShare(10240, 1), 10240);
  EXPECT_EQ(manager.OwnShare(6000, 2), 6000);
}

TEST(WorkerThreads, AreASaneNumberWhateverThePreference) {
  EXPECT_EQ(Manager(-3).GetNofCPUs(), 1U);
  EXPECT_EQ(Manager(INT32_MAX).GetNofCPUs(), 256U);
  EXPECT_GE(Manager(0).GetNofCPUs(), 1U);
}

TEST(WorkerThreads, StopWhenTheJobIsCancelled) {
  Manager manager(2);
  Spy node;
  Bytes pixels = Noise(kWidth * kHeight * 3);
  const CMBitmap bitmap = BitmapAt(pixels.data(), kCMLayoutRGB8, 24, kWidth, kHeight);
  constexpr int32_t kShare = kWidth * kHeight / 2;

  // Cancelling at the first call makes the later calls report 0 pixels; cancelling at 0, when the
  // share is done, still fails the job.
  Progress atOnce{[](int32_t) { return true; }};
  EXPECT_EQ(manager.Match(&node, World(), bitmap, bitmap, &atOnce), kCMCancelled);
  EXPECT_THAT(atOnce.calls, ElementsAre(kShare, 0, 0, 0));

  Progress later{[](int32_t remaining) { return remaining == kShare - 768; }};
  EXPECT_EQ(manager.Match(&node, World(), bitmap, bitmap, &later), kCMCancelled);
  EXPECT_THAT(later.calls, ElementsAre(kShare, kShare, kShare - 768, 0, 0));

  Progress atTheEnd{[](int32_t remaining) { return remaining == 0; }};
  EXPECT_EQ(manager.Match(&node, World(), bitmap, bitmap, &atTheEnd), kCMCancelled);
  EXPECT_TRUE(manager.Inverts());
}

TEST(WorkerThreads, AreSharedByCallersAndByJobsWithinJobs) {
  Manager manager(3);
  const auto nest = [&] {
    // A failed inner job answers true, which cancels the outer one and so shows in its result. The
    // inner job has no progress procedure, which ends the nesting.
    Progress progress{[&](int32_t remaining) { return remaining == 0 && !manager.Inverts(); }};
    return manager.Inverts(kWidth, kHeight, &progress);
  };
  std::future<bool> callers[4];
  for (auto& caller : callers) caller = std::async(std::launch::async, nest);
  for (auto& caller : callers) EXPECT_TRUE(caller.get());
}

TEST(WorkerThreads, CountPostsOnSemaphoresThatCanBeTriedWithoutWaiting) {
  t_pthreadSemaphore semaphore;
  ASSERT_EQ(pthreadSemaphoreInit(semaphore), 0);
  EXPECT_EQ(pthreadSemaphoreTimedWait(semaphore, 0), ETIMEDOUT);

  EXPECT_EQ(pthreadSemaphorePost(semaphore), 0);
  EXPECT_EQ(pthreadSemaphorePost(semaphore), 0);
  EXPECT_EQ(pthreadSemaphoreTimedWait(semaphore, 0), 0);
  EXPECT_EQ(semaphore.count, 1U);
  std::thread([&] { EXPECT_EQ(pthreadSemaphoreWait(semaphore), 0); }).join();
  EXPECT_EQ(pthreadSemaphoreTimedWait(semaphore, 0), ETIMEDOUT);

  // A post that comes while a timed wait is on ends it at once.
  std::thread poster([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    pthreadSemaphorePost(semaphore);
  });
  const auto start = std::chrono::steady_clock::now();
  // The limit of 30 must outlast the poster's 50 ms, and the bound below tells a wait ended by the
  // post from one that ran on.
  EXPECT_EQ(pthreadSemaphoreTimedWait(semaphore, 30), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  poster.join();
  EXPECT_EQ(pthreadSemaphoreDestroy(semaphore), 0);
}

bool EndedWell(pid_t child) {
  // Starts at -1 so that a failed fork counts as failure too: waitpid(-1) without children answers
  // -1, equal to child, and leaves status alone.
  int status = -1;
  return waitpid(child, &status, 0) == child && status == 0;
}

// The race detector cannot follow a child that starts threads, so these are named to escape it.
// Each runs a job first: a worker that is still starting may hold the lock of a sanitiser's
// allocator, which the child would then wait for in vain.
constexpr unsigned kSecondsForAChild = 60;

TEST(Fork, LeavesTheChildAbleToMatchWhileTheParentIsInAJob) {
  Manager manager(3);
  ASSERT_TRUE(manager.Inverts());
  const auto forkAndMatch = [&] {
    const pid_t child = fork();
    if (child != 0) return EndedWell(child);
    alarm(kSecondsForAChild);
    // 333 x 309 pixels are enough to start workers, which the child must do for itself, since fork
    // copies just the calling thread. _exit skips the exit handlers inherited from the parent.
    _exit(manager.OwnShare(kWidth, 309) == kWidth * 103 && !testing::Test::HasFailure() ? 0 : 1);
  };
  Progress progress{[&](int32_t remaining) {
    return remaining == 0 && !std::async(std::launch::async, forkAndMatch).get();
  }};
  EXPECT_TRUE(manager.Inverts(kWidth, kHeight, &progress));
}

TEST(Fork, InTheProgressProcedureEndsTheChildsJobInsteadOfWaiting) {
  Manager manager(3);
  ASSERT_TRUE(manager.Inverts());
  pid_t child = -1;
  Progress progress{[&](int32_t) {
    // Forks once, at the second call. The child returns into a job whose other threads it lacks,
    // so Inverts must answer false there instead of waiting for them.
    if (child < 0 && progress.calls.size() == 2) child = fork();
    if (child == 0) alarm(kSecondsForAChild);
    return false;
  }};
  const bool done = manager.Inverts(kWidth, kHeight, &progress);
  if (child == 0) _exit(done ? 1 : 0);
  EXPECT_TRUE(done);
  EXPECT_TRUE(EndedWell(child));
}

}  // namespace
}  // namespace lumivane::cmm
