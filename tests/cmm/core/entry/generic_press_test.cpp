// The generic CMYK profile that the build makes, as a program that prints would meet it.
#include <numeric>

#include "tests/support/worlds.h"

namespace lumivane::test {
namespace {

using icc::Values;
using testing::Each;

World WorldBetween(CMProfileRef source, CMProfileRef destination, icRenderingIntent intent) {
  return WorldOf(ProfileSet(StepsThrough({source, destination}, intent)).get());
}

// A single color needs one answer bit, so one byte holds the whole result, and zero means that the
// press can reach the color.
bool Printable(const World& toPress, const Values& rgb) {
  CMColor color = ToColor(rgb);
  uint8_t outside = 0;
  EXPECT_EQ(CWCheckColors(toPress.get(), &color, 1, &outside), kCMSuccess);
  return outside == 0;
}

// Sums the four inks over a grid of 6 x 6 x 6 = 216 colors and keeps the largest sum, where 1 is
// one solid ink and 4 would be all of them. Colors between the levels are not sampled.
double MostInk(const World& toPress) {
  constexpr double kLevels[] = {0, 0.05, 0.1, 0.2, 0.5, 1};
  double most = 0;
  for (const double red : kLevels) {
    for (const double green : kLevels) {
      for (const double blue : kLevels) {
        const Values inks = Match(toPress, Values{red, green, blue}, 4);
        most = std::max(most, std::accumulate(inks.begin(), inks.end(), 0.0));
      }
    }
  }
  return most;
}

TEST(GenericCMYK, BehavesAsAPress) {
  const Ref<CMProfile> press = DefaultProfile(kCMSpaceCMYK);
  const Ref<CMProfile> srgb = FromBytes(MatrixProfile().Build());
  const World proof = WorldBetween(press.get(), srgb.get(), kCMIntentRelative);

  for (const icRenderingIntent intent : {kCMIntentPerceptual, kCMIntentRelative}) {
    SCOPED_TRACE(intent);
    const World toPress = WorldBetween(srgb.get(), press.get(), intent);
    EXPECT_THAT(Match(toPress, Values{1, 1, 1}, 4), Each(0));
    EXPECT_GT(Match(toPress, Values{0, 0, 0}, 4).back(), 0.9);
    // The tolerance works both ways: a sum above 3 breaks the ink limit, and a sum well below it
    // means that the darkest colors do not use the ink that they may.
    EXPECT_NEAR(MostInk(toPress), 3, 0.005);

    for (const double gray : {0.2, 0.4, 0.6, 0.8, 0.95}) {
      // The inks go back through the relative proof whatever the intent under test. For the
      // perceptual intent the printed green then serves as the expected gray, so that only
      // neutrality is checked; the relative intent must also return the gray it was given.
      const Values printed = Match(proof, Match(toPress, Values(3, gray), 4), 3);
      // The perceptual intent lightens all tones, to keep the shadows apart.
      const double expected = intent == kCMIntentRelative ? gray : printed[1];
      EXPECT_THAT(printed, IsColor(Values(3, expected), 1.5)) << gray;
    }
  }

  const World toPress = WorldBetween(srgb.get(), press.get(), kCMIntentRelative);
  for (const Values& rgb : {Values{1, 1, 1}, {0.5, 0.5, 0.5}, {0.8, 0.6, 0.5}, {0.4, 0.5, 0.7}}) {
    EXPECT_TRUE(Printable(toPress, rgb));
    EXPECT_THAT(Match(proof, Match(toPress, rgb, 4), 3), IsColor(rgb, 2));
  }
  // Black belongs here as well, since the darkest print is still lighter than the zero of sRGB.
  for (const Values& rgb : {Values{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}) {
    EXPECT_FALSE(Printable(toPress, rgb));
  }
}

}  // namespace
}  // namespace lumivane::test
