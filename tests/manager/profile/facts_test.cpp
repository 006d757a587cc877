// Named colours, gammas and the ends of transforms.
#include <cmath>

#include "tests/manager/profile/fixtures.h"

namespace lumivane::test {
namespace {

using testing::Each;
using testing::ElementsAre;

// The longest name that fits the tag's 32-byte field with its terminator.
const std::string kLongName(31, 'n');

Bytes ColorList() {
  // The suffix fills its 32 bytes and leaves no room for a terminator, so a reader has to stop at
  // the field's end. Each colour gives its connection space values first, then the device ones.
  return icc::NamedColorsTag("Spot ", std::string(32, 's'),
                             {{"Red", {1, 2, 3}, {4, 5, 6, 0x700}},
                              {"Red", {}, {0, 0, 0, 0}},
                              {kLongName, {8, 9, 10}, {0, 0, 0, 0}}});
}

Ref<CMProfile> NamedProfile(const Bytes& list) {
  return FromBytes(NamedColorProfile().Set(kCMTagNamedColors, list).Build());
}

// A length byte, the text, and zeros up to 256 bytes. Comparing whole buffers therefore also shows
// that nothing was written after the text.
Bytes Counted(const std::string& text) {
  Bytes name(256);
  name[0] = text.size();
  std::ranges::copy(text, name.begin() + 1);
  return name;
}

TEST(NamedColors, AreFoundByIndexAndByName) {
  const Ref<CMProfile> profile = NamedProfile(ColorList());
  uint32_t channels = 0;
  uint32_t count = 0;
  CMFourCC connection = 0;
  Bytes prefix(256);
  Bytes suffix(256);
  EXPECT_EQ(CMGetNamedColorInfo(profile.get(), &channels, nullptr, &connection, &count,
                                prefix.data(), suffix.data()),
            0);
  EXPECT_THAT((std::array{channels, connection, count}), ElementsAre(4, kCMSpaceLab, 3));
  EXPECT_EQ(prefix, Counted("Spot "));
  EXPECT_EQ(suffix, Counted(std::string(32, 's')));

  Bytes name(256);
  EXPECT_EQ(CMGetNamedColorName(profile.get(), 3, name.data()), 0);
  EXPECT_EQ(name, Counted(kLongName));
  uint32_t index = 0;
  // Only the first 31 characters can be stored, so a longer name that begins with them still finds
  // the colour.
  EXPECT_EQ(CMGetNamedColorIndex(profile.get(), Counted(kLongName + "more").data(), &index), 0);
  EXPECT_EQ(index, 3U);
  // Cutting applies to long names only: the start of a short one is no match.
  EXPECT_EQ(CMGetNamedColorIndex(profile.get(), Counted("Re").data(), &index), -4216);

  CMColor device;
  CMColor pcs;
  // Two colours have this name, and the values are those of the first.
  EXPECT_EQ(CMGetNamedColorValue(profile.get(), Counted("Red").data(), &device, &pcs), 0);
  EXPECT_THAT(pcs.words, ElementsAre(1, 2, 3, 0));
  EXPECT_THAT(device.words, ElementsAre(4, 5, 6, 0x700));
}

TEST(NamedColors, AColorThatIsNotThereIsAFailureAndZero) {
  Bytes cut = ColorList();
  // One byte short, so the third colour is listed but its record is incomplete.
  cut.pop_back();
  // Offset 12 holds the number of colours. Index 4 is then within the claimed count but past the
  // data, which gives another status than an index past an honest count.
  const Bytes boastful = Patched(ColorList(), 12, UINT32_MAX);
  const struct {
    Ref<CMProfile> profile;
    uint32_t index;
    CMStatus expected;
  } cases[] = {{NamedProfile(ColorList()), 0, -50},
               {NamedProfile(ColorList()), 4, -4216},
               {NamedProfile(cut), 3, -170},
               {NamedProfile(boastful), 4, -4201},
               {NamedProfile(boastful), 0x80000001, -4201},  // The offset would wrap to the first.
               {NamedProfile(Patched(ColorList(), 16, 5)), 1, -4204},
               {NamedProfile(icc::TextTag("text")), 1, -4204},
               {FromBytes(MatrixProfile().Build()), 1, -4204}};
  for (const auto& [profile, index, expected] : cases) {
    // Starts as ones, so the zeros after a failure must have been written by the call.
    CMColor color = {.words = {1, 1, 1, 1}};
    EXPECT_EQ(CMGetIndNamedColorValue(profile.get(), index, nullptr, &color), expected);
    EXPECT_THAT(color.words, Each(0));
  }
  uint32_t index = 0;
  // A search by name that runs out of data ends as not found, however many colours the tag claims.
  EXPECT_EQ(CMGetNamedColorIndex(NamedProfile(boastful).get(), Counted("No").data(), &index),
            -4216);
}

Bytes Curve(const std::vector<uint16_t>& entries) {
  return BigEndianWriter().TagType(kCMTypeCurve).U32(entries.size()).Array(entries).Finish();
}

CMStatus RedGamma(const Bytes& curve, CMFixed* gamma, uint16_t* count, uint16_t* table) {
  // The temporary profile lives until the end of the full expression, so its reference stays valid
  // throughout the call.
  return CMGetProfileGamma(FromBytes(MatrixProfile().Set(kCMTagRedCurve, curve).Build()).get(),
                           gamma, count, table, nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr);
}

TEST(Gamma, IsReadOrEstimatedFromTheCurve) {
  const struct {
    Bytes curve;
    CMStatus status;
    // A single entry is the gamma times 256. 460 and 461 lie on either side of 1.8 * 256 = 460.8,
    // and both give 1.8 in 16.16 form, 0x1CCCD. Likewise 563 gives 2.2, while 512 is exactly 2.
    // Longer tables are estimated, and a flat one, or one with fewer entries than its count
    // claims, is refused.
    uint32_t gamma;
  } cases[] = {{Curve({}), 0, 0x10000},
               {Curve({460}), 0, 0x1CCCD},
               {Curve({461}), 0, 0x1CCCD},
               {Curve({563}), 0, 0x23333},
               {Curve({512}), 0, 0x20000},
               {Curve({0, 65535}), 0, 65534},
               {icc::SampledCurveTag([](double x) { return std::pow(x, 2.2); }, 256), 0, 144177},
               {Curve({0, 1}), 0, 0xFFFE0000},
               {Curve({0, 0, 1}), 0, UINT32_MAX},
               {Curve({9, 9, 9}), -4204, 0},
               {Patched(Curve({1, 2}), 8, 3), -4204, 0},
               {icc::ParametricCurveTag(0, {2.2}), -170, 0}};
  for (const auto& [curve, status, expected] : cases) {
    CMFixed gamma = 0;
    EXPECT_EQ(RedGamma(curve, &gamma, nullptr, nullptr), status);
    // Compared as unsigned because the steepest curves give results above 0x7FFFFFFF.
    EXPECT_EQ(static_cast<uint32_t>(gamma), expected);
  }
}

TEST(Gamma, TheTableTakesWhatFitsAndTheCountTellsTheRest) {
  uint16_t table[3] = {};
  // Room for two goes in and the curve's full length of four comes out, while the third element
  // stays untouched.
  uint16_t count = 2;
  EXPECT_EQ(RedGamma(Curve({5, 5, 5, 5}), nullptr, &count, table), 0);
  EXPECT_EQ(count, 4);
  EXPECT_THAT(table, ElementsAre(5, 5, 0));
  // A table without a count has no known size, so it is refused.
  EXPECT_EQ(RedGamma(Curve({5}), nullptr, nullptr, table), -50);
}

TEST(TransformInfo, GivesBothEndsOrNothing) {
  const auto ends = [](CMFourCC space, uint32_t direction) {
    icc::ProfileBuilder builder = MatrixProfile();
    builder.Header().dataSpace = space;
    std::array<uint32_t, 4> out{};
    const CMStatus status = CMGetProfileTransformInfo(FromBytes(builder.Build()).get(), direction,
                                                      &out[0], &out[1], &out[2], &out[3]);
    // The first output tells whether the call worked, as it starts at zero. The failing cases
    // below then require the other three to be zero too, so no half answer gets through.
    EXPECT_EQ(status, out[0] != 0 ? 0 : -50);
    return out;
  };
  // Direction 1 runs from the data space to the connection space, 2 runs back, and 3 has the
  // connection space at both ends.
  EXPECT_THAT(ends(kCMSpaceGray, 1), ElementsAre(kCMSpaceGray, kCMSpaceXYZ, 1, 3));
  EXPECT_THAT(ends(kCMSpace6Channel, 2), ElementsAre(kCMSpaceXYZ, kCMSpace6Channel, 3, 6));
  // Luv is refused as an end in direction 2, but here the data space isn't used, so the same
  // profile works.
  EXPECT_THAT(ends(kCMSpaceLuv, 3), ElementsAre(kCMSpaceXYZ, kCMSpaceXYZ, 3, 3));
  EXPECT_THAT(ends(kCMSpaceLuv, 2), Each(0));
  EXPECT_THAT(ends(kCMSpaceRGB, 4), Each(0));
}

}  // namespace
}  // namespace lumivane::test
