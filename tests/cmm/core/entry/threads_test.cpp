// Whole worlds on different numbers of threads.
#include <cstdlib>
#include <random>

#include "tests/support/bitmaps.h"
#include "tests/support/processes.h"
#include "tests/support/worlds.h"

namespace lumivane::test {
namespace {

// Enough pixels to start the workers, in rows that no count of them shares equally.
constexpr int32_t kWidth = 333;
constexpr int32_t kHeight = 311;
constexpr size_t kPictureBytes = size_t{kWidth} * kHeight * 8;

struct Side {
  CMBitmap Describe(Bytes& pixels) const {
    return BitmapAt(pixels.data(), layout, bits, kWidth, kHeight);
  }

  icc::ProfileBuilder profile;
  CMPixelLayout layout;
  int32_t bits;
};

// Noise, with runs that cross the ends of rows.
Bytes Picture() {
  std::mt19937 random;
  Bytes bytes(kPictureBytes);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = i / 5000 % 4 == 0 ? 200 : random();
  return bytes;
}

// Answers the results one after the other.
Bytes MatchEveryKindOfWorld(int32_t threads) {
  const Side rgba = {MatrixProfile(), kCMLayoutRGBA8, 32};
  const Side cmyk = {PressProfile(), kCMLayoutCMYK8, 32};
  const struct {
    Side from;
    Side to;
    uint32_t flags;
  } jobs[] = {
      {rgba, {WideProfile(), kCMLayoutRGBA8, 32}, 0},
      {{WideProfile(), kCMLayoutRGB16, 48}, {MatrixProfileV4(), kCMLayoutBGRA8, 32}, 0},
      {rgba, cmyk, 0},
      {cmyk, {WideProfile(), kCMLayoutRGB16, 48}, kBest | kCompensate},
      {{GrayProfile(), kCMLayoutGray8, 8}, cmyk, kDraft},
  };

  Bytes source = Picture();
  Bytes results;
  for (const auto& job : jobs) {
    const World world = Sequence({job.from.profile, job.to.profile}, job.flags).MakeWorld();
    Bytes result(kPictureBytes);
    CMBitmap from = job.from.Describe(source);
    CMBitmap to = job.to.Describe(result);

    int32_t ownShare = 0;
    const auto noteShare = [](int32_t remaining, void* share) -> CMBoolean {
      *static_cast<int32_t*>(share) = std::max(*static_cast<int32_t*>(share), remaining);
      return false;
    };
    EXPECT_EQ(CWMatchBitmap(world.get(), &from, noteShare, &ownShare, &to), kCMSuccess);
    EXPECT_EQ(ownShare, kWidth * ((kHeight + threads - 1) / threads));
    results.insert(results.end(), result.begin(), result.end());
  }
  return results;
}

// A process settles its number of threads once, so each count gets a new one.
TEST(BuiltInCMM, GivesTheSamePicturesOnAnyNumberOfThreads) {
  const std::filesystem::path folder = NewFolder();
  for (const int32_t threads : {1, 2, 3, 8}) {
    const std::string count = std::to_string(threads);
    InChild([&] {
      setenv("ZELPHCMM_THREADCOUNT", count.c_str(), 1);
      WriteFile(folder / count, MatchEveryKindOfWorld(threads));
    });
    EXPECT_TRUE(ReadFile(folder / count) == ReadFile(folder / "1")) << threads << " threads";
  }
}

}  // namespace
}  // namespace lumivane::test
