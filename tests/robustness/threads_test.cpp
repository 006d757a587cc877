/*
 * Builds and matches worlds on six threads at once and checks that the threads get the same
 * pixels. Each thread makes a world of its own and also matches through one that all of them
 * share. A thread writes just its own slot of the result vectors, and the slots are compared after
 * the threads have ended.
 */
#include <gtest/gtest.h>

#include <latch>
#include <thread>

#include "tests/support/bitmaps.h"
#include "tests/support/worlds.h"

namespace lumivane::test {
namespace {

// Enough pixels for the worker threads.
Bytes MatchedPicture(const World& world, CMPixelLayout layout) {
  constexpr int32_t kSide = 330;
  Bytes pixels(size_t{kSide} * kSide * 4);
  // 37 is odd, so each block of 256 bytes holds 256 different values, and i / 256 shifts the next
  // block by one.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = i * 37 + i / 256;
  CMBitmap bitmap = BitmapOver(pixels, layout, 32, kSide);
  EXPECT_EQ(CWMatchBitmap(world.get(), &bitmap, nullptr, nullptr, nullptr), kCMSuccess);
  return pixels;
}

// The threads start together, so that they also race for everything that is made on first use.
TEST(ManyThreads, BuildWorldsShareOneAndListProfilesAtOnce) {
  constexpr int kThreads = 6;
  const World shared = Sequence({MatrixProfile(), WideProfile()}).MakeWorld();
  std::vector<Bytes> separations(kThreads);
  std::vector<Bytes> pictures(kThreads);
  std::latch start(kThreads);
  const auto work = [&](int thread) {
    start.arrive_and_wait();
    uint32_t profiles = 0;
    EXPECT_EQ(CMIterateLumivaneFolder(nullptr, nullptr, &profiles, nullptr), kCMSuccess);
    EXPECT_EQ(profiles, 6);
    const World own =
        Sequence({WideProfile(1.8), PressProfile(kCMTypeLut16, 5)}, kCompensate).MakeWorld();
    separations[thread] = MatchedPicture(own, kCMLayoutRGBA8);
    pictures[thread] = MatchedPicture(shared, thread % 2 == 0 ? kCMLayoutRGBA8 : kCMLayoutBGRA8);
  };
  {
    // Leaving this block joins the threads, which must happen before the slots are read.
    std::vector<std::jthread> threads;
    for (int thread = 0; thread < kThreads; ++thread) threads.emplace_back(work, thread);
  }
  for (int thread = 0; thread < kThreads; ++thread) {
    EXPECT_TRUE(separations[thread] == separations[0]);
    EXPECT_TRUE(pictures[thread] == pictures[thread % 2]);
  }
}

}  // namespace
}  // namespace lumivane::test
