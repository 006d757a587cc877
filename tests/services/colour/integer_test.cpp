/*
 * Tests the conversions on 16-bit words: XYZ to Lab, Luv and Yxy and back, RGB to gray, HSV and
 * HLS, and the step between packed and fixed XYZ. Under gives the conversions that need a white
 * the same shape as the others, and Converted then runs one of them on a single colour in place.
 * Broad sweeps compare with formulas in doubles or go there and back; the later tests pin exact
 * words, clipping and refusals.
 */
#include <gmock/gmock.h>
#include <lumivane/lumivane.h>

#include <array>
#include <cmath>
#include <cstring>

#include "tools/icc/colorimetry.h"

namespace lumivane {
namespace {

using testing::DoubleNear;
using testing::ElementsAre;
using testing::Pointwise;
using Words = std::array<uint16_t, 3>;
using Conversion = CMStatus (*)(const CMColor*, CMColor*, uint32_t);

constexpr Words kWhite = {31595, 32768, 27030};
// D50, on a scale where its Y is 65535.
constexpr Words kFullScaleWhite = {63189, 65535, 54060};
constexpr CMStatus kClipped = kCMComponentClipped;

// The white is bound as a template argument by reference, so it has to be an object with static
// storage; a plain local array would not compile.
template <auto kConvert, const Words& kReference = kWhite>
CMStatus Under(const CMColor* source, CMColor* destination, uint32_t count) {
  return kConvert(source, kReference.data(), destination, count);
}
constexpr Conversion kXYZToLab = Under<CMConvertXYZToLab>;
constexpr Conversion kLabToXYZ = Under<CMConvertLabToXYZ>;
constexpr Conversion kXYZToLuv = Under<CMConvertXYZToLuv>;
constexpr Conversion kLuvToXYZ = Under<CMConvertLuvToXYZ>;

// In place.
Words Converted(Conversion convert, const Words& words, CMStatus status = 0) {
  // The fourth word belongs to no component, and 77 shows whether a conversion wrote to it.
  CMColor color = {{words[0], words[1], words[2], 77}};
  EXPECT_EQ(convert(&color, &color, 1), status) << testing::PrintToString(words);
  EXPECT_EQ(color.words[3], 77);
  return {color.words[0], color.words[1], color.words[2]};
}

Vector3 DecodeLightnessSpace(const Words& words) {
  return {words[0] / 652.8, words[1] / 256.0 - 128, words[2] / 256.0 - 128};
}

// 0.20916 and 0.48810 are u' and v' of D50. Black would make the sum 0 and divide by it, so
// callers must stay above it.
Vector3 ExactLuv(const Vector3& xyz) {
  const auto [x, y, z] = xyz;
  const double lightness = icc::XYZToLab(xyz)[0];
  const double sum = x + 15 * y + 3 * z;
  return {lightness, 13 * lightness * (4 * x / sum - 0.20916),
          13 * lightness * (9 * y / sum - 0.48810)};
}

TEST(IntegerConversions, AgreeWithTheCIEFormulasBothWays) {
  for (const double lightness : {3, 7, 9, 30, 60, 95}) {
    for (const double angle : {0, 1, 2, 3, 4, 5}) {
      const double chroma = lightness / 2;
      const Vector3 exact =
          icc::LabToXYZ({lightness, chroma * std::cos(angle), chroma * std::sin(angle)});
      // The casts cut off fractions, so xyz is worked out again from the words; comparing with
      // exact would count that loss against the conversion.
      const Words words = {uint16_t(exact[0] * 32768), uint16_t(exact[1] * 32768),
                           uint16_t(exact[2] * 32768)};
      const Vector3 xyz = {words[0] / 32768.0, words[1] / 32768.0, words[2] / 32768.0};
      SCOPED_TRACE(testing::PrintToString(words));

      const Words lab = Converted(kXYZToLab, words);
      const Words luv = Converted(kXYZToLuv, words);
      const Words yxy = Converted(CMConvertXYZToYxy, words);
      const double sum = xyz[0] + xyz[1] + xyz[2];
      EXPECT_THAT(DecodeLightnessSpace(lab), Pointwise(DoubleNear(0.07), icc::XYZToLab(xyz)));
      EXPECT_THAT(DecodeLightnessSpace(luv), Pointwise(DoubleNear(0.2), ExactLuv(xyz)));
      // Y doubles because 1.0 is 32768 in XYZ but 65536 in Yxy, where x and y are fractions of
      // 65536 too.
      EXPECT_THAT(yxy, Pointwise(DoubleNear(1),
                                 {xyz[1] * 65536, xyz[0] / sum * 65536, xyz[1] / sum * 65536}));

      EXPECT_THAT(Converted(kLabToXYZ, lab), Pointwise(DoubleNear(20), words));
      EXPECT_THAT(Converted(kLuvToXYZ, luv), Pointwise(DoubleNear(60), words));
      EXPECT_THAT(Converted(CMConvertYxyToXYZ, yxy), Pointwise(DoubleNear(5), words));
    }
  }
}

TEST(IntegerConversions, HueSpacesReturnToTheirRGB) {
  constexpr uint16_t kLevels[] = {0, 900, 20000, 32768, 50000, 65535};
  for (const uint16_t red : kLevels) {
    for (const uint16_t green : kLevels) {
      for (const uint16_t blue : kLevels) {
        const Words rgb = {red, green, blue};
        const Words hsv = Converted(CMConvertRGBToHSV, rgb);
        const Words hls = Converted(CMConvertRGBToHLS, rgb);
        EXPECT_NEAR(hls[1], (std::ranges::max(rgb) + std::ranges::min(rgb)) / 2.0, 1);
        EXPECT_THAT(Converted(CMConvertHSVToRGB, hsv), Pointwise(DoubleNear(6), rgb));
        EXPECT_THAT(Converted(CMConvertHLSToRGB, hls), Pointwise(DoubleNear(6), rgb));
      }
    }
  }
}

TEST(IntegerConversions, GiveExactWordsAndReportClipping) {
  // In the third row Y is above the white: L* is held at 65280, a* falls below -128 to word 0, and
  // b* is held at 127, or (127 + 128) * 256 = 65280. Black has a* and b* words of 32768 in Lab but
  // zeros in Luv. The Yxy of {2048, 49152, 32768} has x 0.75 and y 0.5, so Z would be negative and
  // is held at 0, while X is 1024 * 0.75 / 0.5 = 1536. A full circle of hue is 65536, so green, a
  // third of the way, is 21845.
  const struct {
    Conversion convert;
    Words input;
    Words expected;
    CMStatus status = 0;
  } cases[] = {
      {kXYZToLab, kWhite, {65280, 32768, 32768}},
      {kXYZToLab, {0, 0, 0}, {0, 32768, 32768}},
      {kXYZToLab, {0, 40000, 0}, {65280, 0, 65280}, kClipped},
      {kLabToXYZ, {0, 32768, 32768}, {0, 0, 0}},
      {kXYZToLuv, {0, 0, 0}, {0, 0, 0}},
      {kLuvToXYZ, {0, 100, 60000}, {0, 0, 0}},
      {kXYZToLab, {12345, 9876, 4321}, {40326, 40523, 39309}},
      {kXYZToLab, {200, 150, 3000}, {2699, 34500, 17051}},
      {kLabToXYZ, {65280, 32768, 32768}, {31589, 32766, 27025}},
      {kLabToXYZ, {4000, 34000, 30000}, {253, 222, 395}},
      {kXYZToLuv, {12345, 9876, 4321}, {40326, 48285, 37768}},
      {kXYZToLuv, {200, 151, 300}, {2718, 33175, 31621}},
      {kLuvToXYZ, {40000, 41000, 25000}, {12078, 9685, 12121}},
      {kLuvToXYZ, {65535, 32768, 32768}, {31588, 32766, 27054}, kClipped},
      {CMConvertXYZToYxy, {0, 40000, 40000}, {65535, 0, 26842}, kClipped},
      {CMConvertXYZToYxy, {0, 1000, 0}, {2000, 0, 65535}},
      {CMConvertXYZToYxy, {1000, 0, 0}, {0, 65535, 0}},
      {CMConvertYxyToXYZ, {0, 0, 0}, {0, 0, 0}},
      {CMConvertYxyToXYZ, {2000, 100, 0}, {0, 1000, 0}, kClipped},
      {CMConvertYxyToXYZ, {60000, 30000, 10}, {65535, 30000, 65535}, kClipped},
      {CMConvertYxyToXYZ, {2048, 49152, 32768}, {1536, 1024, 0}, kClipped},
      {CMConvertRGBToGray, {65535, 65535, 65535}, {65535, 65535, 65535}},
      {CMConvertRGBToGray, {65535, 0, 0}, {19712, 0, 0}},
      {CMConvertRGBToHSV, {0, 65535, 0}, {21845, 65535, 65535}},
      {CMConvertRGBToHSV, {0, 0, 65535}, {43691, 65535, 65535}},
      {CMConvertHSVToRGB, {0, 65535, 65535}, {65535, 1, 1}},
      {CMConvertRGBToHLS, {500, 500, 500}, {0, 500, 0}},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(Converted(test.convert, test.input, test.status), test.expected);
  }
}

TEST(IntegerConversions, ColorsAboveTheWhiteDoNotWrap) {
  // L* is 100.39 here, and ((100.39 + 16) / 116) cubed times 32768 is 33100. Lab goes on above the
  // white, where Luv stops and reports clipping.
  EXPECT_NEAR(Converted(kLabToXYZ, {65535, 32768, 32768})[1], 33100, 5);

  // Z is 4.096 times the white's, whose root is 1.6.
  constexpr uint16_t kRedWhite[] = {32768, 32768, 10000};
  CMColor color = {{32768, 32768, 40960}};
  EXPECT_EQ(CMConvertXYZToLab(&color, kRedWhite, &color, 1), 0);
  EXPECT_NEAR(color.Lab.b / 256.0 - 128, -120, 0.01);

  // Under this white, 9 Y << 13 takes more than 32 bits.
  const Words xyz = {30000, 32768, 25000};
  // 9 * 65535 * 8192 is 4831764480; under kWhite it would be 2415919104 and fit.
  const Words luv = Converted(Under<CMConvertXYZToLuv, kFullScaleWhite>, xyz);
  EXPECT_THAT(Converted(Under<CMConvertLuvToXYZ, kFullScaleWhite>, luv),
              Pointwise(DoubleNear(60), xyz));
}

TEST(IntegerConversions, AClippedColorDoesNotStopTheRest) {
  const CMColor source[] = {{{0, 40000, 0}}, {{31595, 32768, 27030}}};
  CMColor destination[2] = {};
  EXPECT_EQ(kXYZToLab(source, destination, 2), kClipped);
  EXPECT_THAT(destination[1].words, ElementsAre(65280, 32768, 32768, 0));
}

TEST(IntegerConversions, UnusableArgumentsAreRefusedWithNothingWritten) {
  constexpr uint16_t kNoY[] = {100, 0, 100};
  constexpr uint16_t kNoZ[] = {100, 100, 0};
  constexpr uint16_t kBlack[] = {0, 0, 0};
  CMColor color = {{1, 2, 3, 4}};
  EXPECT_EQ(CMConvertXYZToLab(&color, kNoZ, &color, 1), -50);
  EXPECT_EQ(CMConvertXYZToLuv(&color, kNoY, &color, 1), -50);
  EXPECT_EQ(CMConvertLuvToXYZ(&color, kBlack, &color, 1), -50);
  EXPECT_EQ(CMConvertLabToXYZ(&color, nullptr, &color, 1), -50);
  EXPECT_EQ(CMConvertYxyToXYZ(nullptr, &color, 1), -50);
  EXPECT_THAT(color.words, ElementsAre(1, 2, 3, 4));
}

TEST(IntegerConversions, FixedXYZWidensAndNarrowsInPlace) {
  constexpr uint16_t kPacked[] = {0, 1, 32768, 65535, 2, 3};
  CMFixed fixed[2][3];
  std::memcpy(fixed, kPacked, sizeof kPacked);
  auto* packed = reinterpret_cast<uint16_t(*)[3]>(fixed);
  // The values are twice as wide as the words and share their memory, so the work must run from
  // the last to the first or it would overwrite words not yet read. A word doubles and repeats its
  // lowest bit: 3 gives 7, 2 gives 4.
  ASSERT_EQ(CMConvertXYZToFixedXYZ(packed, fixed, 2), 0);
  EXPECT_THAT(fixed, ElementsAre(ElementsAre(0, 3, 0x10000), ElementsAre(0x1FFFF, 4, 7)));

  uint16_t narrowed[6];
  // Halves round up, so 3 gives 2 and the original 1 does not come back, while 0x1FFFF would round
  // past the range and is held at 65535 without a clipped status.
  ASSERT_EQ(CMConvertFixedXYZToXYZ(fixed, packed, 2), 0);
  std::memcpy(narrowed, fixed, sizeof narrowed);
  EXPECT_THAT(narrowed, ElementsAre(0, 2, 32768, 65535, 2, 4));

  // -1 gives 65535, as a value that is too large does, and not 0.
  constexpr CMFixed kOutside[1][3] = {{0x20000, -1, 5}};
  uint16_t held[1][3];
  EXPECT_EQ(CMConvertFixedXYZToXYZ(kOutside, held, 1), kClipped);
  EXPECT_THAT(held[0], ElementsAre(65535, 65535, 3));
}

}  // namespace
}  // namespace lumivane
