#include <cmath>

#include "platform/base/big_endian_reader.h"
#include "tests/services/synthesis/requests.h"
#include "tests/support/worlds.h"

namespace lumivane::test {
namespace {

using testing::DoubleNear;
using testing::ElementsAre;
using testing::Pointwise;

const Keys kAdjustments = {{"profileType", "_abstractLabWithVals"}, {"gridPoints", 2}};

// The procedure and its context travel as integers, so whatever refCon points to must live until
// the profile has been made.
Keys Sampling(int gridPoints, CMLabEditProc edit, const void* refCon = nullptr) {
  return {{"profileType", "abstractLab"},
          {"gridPoints", gridPoints},
          {"proc", reinterpret_cast<intptr_t>(edit)},
          {"refcon", reinterpret_cast<intptr_t>(refCon)}};
}

void Keep(float*, float*, float*, void*) {}

// Through a world from sRGB to sRGB.
Vector3 EditedInAWorld(const Keys& keys, const Vector3& lab) {
  // The color goes from L*a*b* to sRGB words, through the world, and back by the same matrix. It
  // must lie inside sRGB, since a word holds only 0 to 65535.
  const auto rgb = FromBytes(MatrixProfile().Build());
  const auto edit = FromBytes(FileForm(Made(keys)));
  const World world =
      WorldOf(ProfileSet(StepsThrough({rgb.get(), edit.get(), rgb.get()}), kBest).get());

  const Matrix3 toXYZ = icc::RGBToXYZ(icc::kSRGBPrimaries);
  Vector3 light = Multiply(*Inverse(toXYZ), icc::LabToXYZ(lab));
  CMColor color = {};
  for (int k : {0, 1, 2}) color.words[k] = std::lround(icc::LinearToSRGB(light[k]) * 65535);
  EXPECT_EQ(CWMatchColors(world.get(), &color, 1), 0);
  for (int k : {0, 1, 2}) light[k] = icc::SRGBToLinear(color.words[k] / 65535.0);
  return icc::XYZToLab(Multiply(toXYZ, light));
}

TEST(AbstractProfiles, HoldTheProceduresResultsInGridOrderAndClipped) {
  std::vector<Vector3> calls;
  const auto edit = [](float* L, float* a, float* b, void* refCon) {
    auto& seen = *static_cast<std::vector<Vector3>*>(refCon);
    seen.push_back({*L, *a, *b});
    // The first result is out of range on each axis and the second is not finite. Points 0 and 1
    // below show what is stored for them.
    if (seen.size() == 1) *L = 120, *a = -200, *b = 200;
    if (seen.size() == 2) *L = NAN, *a = INFINITY, *b = -INFINITY;
  };
  const auto profile = Made(Sampling(3, edit, &calls));
  EXPECT_THAT(TagNames(profile), ElementsAre("wtpt", "A2B0", "desc", "cprt"));
  ASSERT_EQ(calls.size(), 27U);
  // L* runs slowest and b* fastest: 5 is 0 * 9 + 1 * 3 + 2, so a* is at its middle, 0, and b* at
  // its end, 128.
  EXPECT_EQ(calls[5], (Vector3{0, 0, 128}));

  const Bytes table = TagOf(profile, kCMTagAToB0);
  // The grid starts at 64, after a 52-byte head and three input curves of two 2-byte entries. The
  // output curves take 12 bytes more, which makes 76 besides the points.
  ASSERT_EQ(table.size(), 6 * 27 + 76U);
  const auto point = [&](int i) {
    return BigEndianReader(table).From(64 + 6 * i).Array<uint16_t>(3);
  };
  // L* stops at 100, stored as 65280, whereas a* and b* go to the ends of the code. NaN becomes 0.
  EXPECT_THAT(point(0), ElementsAre(65280, 0, 65535));
  EXPECT_THAT(point(1), ElementsAre(0, 65535, 0));
  EXPECT_THAT(point(13), ElementsAre(32640, 32640, 32640));
  EXPECT_THAT(point(24), ElementsAre(65280, 65280, 0));
}

TEST(AbstractProfiles, WithoutAdjustmentsAreTheIdentity) {
  for (const int points : {2, 17, 50}) {
    EXPECT_TRUE(TagOf(Made(kAdjustments + Keys{{"gridPoints", points}}), kCMTagAToB0) ==
                TagOf(Made(Sampling(points, Keep)), kCMTagAToB0))
        << points;
  }
}

TEST(AbstractProfiles, ChangeColorsInAWorldAsAsked) {
  const Keys fine = kAdjustments + Keys{{"gridPoints", 41}};
  const Keys turned = fine + Keys{{"hue", 90.0}};
  const auto swap = [](float*, float* a, float* b, void*) { std::swap(*a, *b); };
  const auto darken = [](float* L, float*, float*, void*) { *L /= 2; };
  // A hue of 90 turns (20, 20), at 45 degrees, to (-20, 20), at 135. Limits from 90 to -90 run
  // through 180, so (-20, -20), at 225, is turned and (20, 20) is not. A sat of -50 halves a* and
  // b*, but 50 multiplies by 1.8: 26 becomes 46.8.
  const struct {
    Keys keys;
    Vector3 before;
    Vector3 after;
  } cases[] = {
      {Sampling(9, swap), {60, 30, -10}, {60, -10, 30}},
      {Sampling(2, darken), {80, 0, 0}, {40, 0, 0}},
      {fine + Keys{{"brightnessMids", 10.0}}, {40, 0, 0}, {50, 0, 0}},
      {fine + Keys{{"brightnessDarks", 20.0}, {"brightnessLights", -20.0}}, {15, 0, 0}, {25, 0, 0}},
      {fine + Keys{{"sat", -50.0}}, {60, 30, -20}, {60, 15, -10}},
      {fine + Keys{{"sat", 50.0}}, {60, 26, 0}, {60, 46.8, 0}},
      {fine + Keys{{"tint", 20.0}, {"tintDarks", 50.0}}, {25, 0, 0}, {25, 0, 10}},
      {fine + Keys{{"tint", 20.0}}, {75, 0, 0}, {75, 0, 15}},
      {fine + Keys{{"tintDarks", -20.0}, {"tintMids", 4.0}}, {25, 0, 0}, {25, 0, -8}},
      {turned + Keys{{"limitHueMax", 90.0}}, {60, 20, 20}, {60, -20, 20}},
      {turned + Keys{{"limitHueMax", 90.0}}, {60, 20, -20}, {60, 20, -20}},
      {turned + Keys{{"limitHueMin", 90.0}, {"limitHueMax", -90.0}}, {60, -20, -20}, {60, 20, -20}},
      {turned + Keys{{"limitHueMin", 90.0}, {"limitHueMax", -90.0}}, {60, 20, 20}, {60, 20, 20}}};
  for (const auto& test : cases) {
    // The table has 255 codes to a unit of a* and b*, where its readers count 256.
    EXPECT_THAT(EditedInAWorld(test.keys, test.before), Pointwise(DoubleNear(1.5), test.after))
        << &test - cases;
  }
}

TEST(AbstractProfiles, NeedAKnownTypeAGridAndAProcedure) {
  // The type's case matters, and the grid must be an integer from 2 to 50. The low 32 bits of the
  // sixth value are 9, so it would pass if it were cut to an int.
  for (const Keys& change : std::initializer_list<Keys>{{{"profileType", "abstractlab"}},
                                                        {{"profileType", {}}},
                                                        {{"gridPoints", 1}},
                                                        {{"gridPoints", 51}},
                                                        {{"gridPoints", 9.0}},
                                                        {{"gridPoints", (int64_t{1} << 32) + 9}},
                                                        {{"proc", {}}},
                                                        {{"proc", 0}}}) {
    SCOPED_TRACE(change.begin()->first);
    ExpectRefused(Sampling(9, Keep) + change);
  }
  EXPECT_EQ(CMMakeProfile(EmptyProfile().get(), nullptr), kCMBadParameter);
  EXPECT_EQ(CMMakeProfile(nullptr, Dictionary(kAdjustments).get()), kCMBadParameter);
}

TEST(MadeProfiles, KeepTheirTextsUnlessGivenNewOnes) {
  const auto copyright = [](const Ref<CMProfile>& profile) {
    const Bytes tag = TagOf(profile, kCMTagCopyright);
    return std::string(tag.begin() + 8, tag.end() - 1);
  };
  auto profile = Made(kAdjustments);
  EXPECT_EQ(DescriptionOf(profile), "_abstractLabWithVals");
  EXPECT_THAT(copyright(profile), testing::StartsWith("Copyright "));

  Made(kAdjustments + Keys{{"description", "Grün"}, {"copyright", "Mine"}}, profile);
  // Values that are not strings count as not given, so the texts of the call before stay.
  Made(kAdjustments + Keys{{"description", 5}, {"copyright", 5}}, profile);
  EXPECT_EQ(DescriptionOf(profile), "Grün");
  EXPECT_EQ(copyright(profile), "Mine");

  // A notice that does not fit, or is not ASCII, is refused before anything is written.
  const Bytes before = FileForm(profile);
  for (const std::string& notice : {std::string(200, 'c'), std::string("\u00A9 Mine")}) {
    EXPECT_EQ(
        CMMakeProfile(profile.get(), Dictionary(kAdjustments + Keys{{"copyright", notice}}).get()),
        kCMBadParameter);
    EXPECT_EQ(FileForm(profile), before);
  }
  Made(kAdjustments + Keys{{"copyright", std::string(199, 'c')}}, profile);
  EXPECT_EQ(copyright(profile), std::string(199, 'c'));
}

TEST(MadeProfiles, HaveTheDescriptionInEachFormThatItNeeds) {
  const auto english = Dictionary({{"en", "Colour"}, {"en_US", "Color"}});
  const auto german = Dictionary({{"de", "Farbe"}});
  // The Unicode count includes the final zero and counts an emoji as two units: "Grün 😀" has 7 +
  // 1. At most 512 units come before the zero. After 511 letters an emoji would need 513, so it is
  // dropped whole and the count is 512. A dictionary of languages adds a fifth tag.
  const struct {
    Value description;
    std::string ascii;
    uint32_t unicodeCount;
    size_t tagCount;
  } cases[] = {{"Plain", "Plain", 0, 4},
               {"Grün 😀", "Gr?n ?", 8, 4},
               {std::string(2000, 'x'), std::string(1023, 'x'), 513, 4},
               {std::string(511, 'x') + "😀", std::string(511, 'x') + "?", 512, 4},
               {english.get(), "Color", 0, 5},
               {german.get(), "_abstractLabWithVals", 0, 5}};
  for (const auto& test : cases) {
    const auto profile = Made(kAdjustments + Keys{{"description", test.description}});
    const Bytes tag = TagOf(profile, kCMTagDescription);
    BigEndianReader reader = BigEndianReader(tag).From(8);
    const ByteView ascii = reader.Take(reader.U32());
    EXPECT_EQ(std::string(ascii.begin(), ascii.end() - 1), test.ascii);
    reader.Skip(4);
    EXPECT_EQ(reader.U32(), test.unicodeCount);
    EXPECT_EQ(TagNames(profile).size(), test.tagCount);
  }
}

}  // namespace
}  // namespace lumivane::test
