// Whole worlds on different numbers of threads.
#include <cstdlib>
#include <random>
#include <thread>

#include "tests/support/bitmaps.h"
#include "tests/support/processes.h"
#include "tests/support/worlds.h"

namespace lumivane::test {
namespace {

// Enough pixels to start the workers, in rows that no count of them shares equally.
constexpr int32_t kWidth = 333;
constexpr int32_t kHeight = 311;
// Eight bytes a pixel exceed the widest layout used here, 48 bits, so one size serves each job.
// The bytes past the last pixel are compared too, which would show a worker that writes there.
constexpr size_t kPictureBytes = size_t{kWidth} * kHeight * 8;

struct Side {
  // The bitmap only points into the pixels, so they must outlive it and keep their size.
  CMBitmap Describe(Bytes& pixels) const {
    return BitmapAt(pixels.data(), layout, bits, kWidth, kHeight);
  }

  icc::ProfileBuilder profile;
  CMPixelLayout layout;
  int32_t bits;
};

// Noise, with runs that cross the ends of rows.
Bytes Picture() {
  // The default seed makes the noise the same in each child process; otherwise the files of two
  // thread counts could not be compared.
  std::mt19937 random;
  Bytes bytes(kPictureBytes);
  // Bytes 0 to 4999 are 200, bytes 5000 to 19999 are noise, and the pattern repeats from byte
  // 20000. A row of 32-bit pixels takes at least 1332 bytes, so a run covers several rows.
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

    // Keeps the largest count of remaining pixels that the callback hears, which is the share of
    // the thread that made the call. The lambda captures nothing, because it must convert to a
    // plain function pointer, and so it gets the variable through the untyped argument.
    int32_t ownShare = 0;
    const auto noteShare = [](int32_t remaining, void* share) -> CMBoolean {
      *static_cast<int32_t*>(share) = std::max(*static_cast<int32_t*>(share), remaining);
      // False lets the job go on; true would cancel it.
      return false;
    };
    EXPECT_EQ(CWMatchBitmap(world.get(), &from, noteShare, &ownShare, &to), kCMSuccess);
    // The caller's share is the row count divided by the threads and rounded up. With 8 threads it
    // is (311 + 7) / 8 = 39 rows, or 12987 pixels; with one thread it is all 311 rows. This proves
    // that the setting took effect, which equal pictures alone would not.
    EXPECT_EQ(ownShare, kWidth * ((kHeight + threads - 1) / threads));
    results.insert(results.end(), result.begin(), result.end());
  }
  return results;
}

// A process settles its number of threads once, so each count gets a new one.
TEST(BuiltInCMM, GivesTheSamePicturesOnAnyNumberOfThreads) {
  RUN_IN_A_FRESH_PROCESS();
  const std::filesystem::path folder = NewFolder();
  // One thread has to come first, because its file is what the later counts are compared with.
  for (const int32_t threads : {1, 2, 3, 8}) {
    const std::string count = std::to_string(threads);
    // The child hands its result over in a file, since what it changes in memory does not reach
    // the parent. The variable is set before the child does its first matching.
    InChild([&] {
      const ScopedVariable threadCount("ZELPHCMM_THREADCOUNT", count.c_str());
      WriteFile(folder / count, MatchEveryKindOfWorld(threads));
    });
    EXPECT_TRUE(ReadFile(folder / count) == ReadFile(folder / "1")) << threads << " threads";
  }
}

// What a job of each kind gives, from RGB to CMYK. The first float job makes the world's table for
// floats; the other world describes its chain on the first request.
struct Answers {
  std::vector<uint16_t> inks;
  std::vector<float> floatInks = std::vector<float>(12);
  uint8_t outside = 0;
  std::vector<uint8_t> description;

  Answers(const World& toPress, const World& described) {
    std::vector<float> floats = {1, 1, 1, 0.2f, 0.3f, 0.9f, 0.8f, 0.4f, 0.3f};
    std::vector<CMColor> list;
    for (size_t i = 0; i < floats.size(); i += 3) {
      list.push_back(ToColor(icc::Values(floats.data() + i, floats.data() + i + 3)));
    }
    // Matching overwrites the list with inks, so the gamut check needs its own copy of the RGB
    // colors.
    std::vector<CMColor> checked = list;
    EXPECT_EQ(CWMatchColors(toPress.get(), list.data(), list.size()), kCMSuccess);
    for (const CMColor& color : list) inks.insert(inks.end(), color.words, color.words + 4);
    EXPECT_EQ(CWCheckColors(toPress.get(), checked.data(), checked.size(), &outside), kCMSuccess);

    // One row of three pixels with interleaved samples: each plane starts one float after the
    // previous one, and a column step of 3 leads to the next pixel. The destination does the same
    // with 4 inks, hence 12 floats a row.
    CMFloatBitmap source = {0, {&floats[0], &floats[1], &floats[2]}, 1, 3, 9, 3, kCMSpaceRGB, 0};
    CMFloatBitmap destination = {
        0, {&floatInks[0], &floatInks[1], &floatInks[2], &floatInks[3]}, 1, 3, 12, 4, kCMSpaceCMYK,
        0};
    EXPECT_EQ(CMMatchFloatBitmap(toPress.get(), &source, &destination), kCMSuccess);

    const auto key = Ref<PXString>::Adopt(PXStringFromUTF8(kCMParametricInfoKey));
    auto* info = static_cast<PXDictionaryRef>(_CWColorWorldGetProperty(described.get(), key.get()));
    auto* data = static_cast<PXDataRef>(PXDictionaryFind(info, kCMTransformDataKey));
    // Without the data the description stays empty, which the test that compares the answers rules
    // out first.
    if (data != nullptr)
      description.assign(PXDataBytes(data), PXDataBytes(data) + PXDataSize(data));
  }

  // Floats are compared with no tolerance, as the same world must give the same values on each
  // thread.
  bool operator==(const Answers&) const = default;
};

TEST(BuiltInCMM, ThreadsShareWorldsForEveryKindOfJob) {
  const Profiles toPress = {WideProfile(), PressProfile()};
  const Profiles described = {MatrixProfile(), WideProfile()};
  const Answers alone(Sequence(toPress, kBest).MakeWorld(), Sequence(described).MakeWorld());
  // Empty or zero answers would be equal on all threads without proving anything.
  ASSERT_FALSE(alone.description.empty());
  ASSERT_NE(alone.outside, 0);

  // These worlds are new, not the ones used for the reference, so that the parts made on first use
  // are still to be made when six threads ask for them at once.
  const World sharedToPress = Sequence(toPress, kBest).MakeWorld();
  const World sharedDescribed = Sequence(described).MakeWorld();
  // Declared after the worlds and the reference, the threads are destroyed first, and a jthread
  // joins when it is destroyed. Another order would free the worlds while jobs still run.
  std::vector<std::jthread> threads;
  for (int thread = 0; thread < 6; ++thread) {
    threads.emplace_back([&] {
      for (int job = 0; job < 20; ++job) {
        EXPECT_TRUE(Answers(sharedToPress, sharedDescribed) == alone);
      }
    });
  }
}

}  // namespace
}  // namespace lumivane::test
