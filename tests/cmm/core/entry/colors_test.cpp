// The colours that worlds give, against the formulas that their profiles were made from.
#include <cmath>

#include "platform/math/adaptation.h"
#include "tests/support/worlds.h"

namespace lumivane::test {
namespace {

using icc::LinearToSRGB;
using icc::SRGBToLinear;
using icc::Values;

// Each entry has three channels because SRGBToXYZ reads three. The intent test picks kColors[2],
// but the tables it installs ignore their input, so the order of this list does not matter there.
const std::vector<Values> kColors = {
    {1, 1, 1}, {0.5, 0.5, 0.5}, {0.8, 0.4, 0.3}, {0.3, 0.6, 0.45}, {0.35, 0.4, 0.7}};

// Decodes each channel to linear light first, since the matrix of the primaries holds for linear
// values and not for encoded ones.
Vector3 SRGBToXYZ(const Values& rgb) {
  return Multiply(icc::RGBToXYZ(icc::kSRGBPrimaries),
                  Vector3{SRGBToLinear(rgb[0]), SRGBToLinear(rgb[1]), SRGBToLinear(rgb[2])});
}

// Works backwards from XYZ: the inverse matrix gives linear light, and encode turns that into
// device values. A colour outside the gamut of the primaries ends at its edge.
Values XYZToRGB(const Vector3& xyz, const icc::Primaries& primaries, const icc::Curve& encode) {
  Values rgb;
  for (const double linear : Multiply(Inverse(icc::RGBToXYZ(primaries)).value(), xyz)) {
    // The clamp has to come before the encoding. std::pow gives NaN for a negative base with a
    // fractional exponent, so Gamma22 could not take the negative light of a colour outside the
    // gamut.
    rgb.push_back(encode(std::clamp(linear, 0.0, 1.0)));
  }
  return rgb;
}

Values XYZToSRGB(const Vector3& xyz) { return XYZToRGB(xyz, icc::kSRGBPrimaries, LinearToSRGB); }
double Gamma22(double linear) { return std::pow(linear, 1 / 2.2); }
double Lightness(const Values& rgb) { return icc::XYZToLab(SRGBToXYZ(rgb))[0]; }
// With a* and b* at 0 the gray is neutral, and Lightness gives back the number that went in,
// within rounding.
Values GrayOfLightness(double lightness) { return XYZToSRGB(icc::LabToXYZ({lightness, 0, 0})); }

// The wanted colours come from formulas in this test and not from a second world, so a mistake in
// reading a profile cannot cancel itself out. Each chain runs at the best quality and with no
// flags.
TEST(WorldColors, FollowTheProfilesOfEveryKind) {
  const icc::Mapping same = [](const Values& rgb) { return rgb; };
  const icc::Mapping wide = [](const Values& rgb) {
    return XYZToRGB(SRGBToXYZ(rgb), kWidePrimaries, Gamma22);
  };
  // Gray in XYZ carries luminance alone, so Y is the only part of the colour that counts. The
  // single value also makes wanted.size() 1, which asks Match for one channel.
  const icc::Mapping luminance = [](const Values& rgb) {
    return Values{Gamma22(SRGBToXYZ(rgb)[1])};
  };
  // L* runs from 0 to 100 and device values from 0 to 1, so L* 50 is wanted as 0.5. That fits a
  // gray profile made with gamma 1 in Lab, where the device value is the lightness itself.
  const icc::Mapping lightness = [](const Values& rgb) { return Values{Lightness(rgb) / 100}; };
  // One formula serves both gray chains that return to a display. L* depends on Y alone, so
  // keeping luminance and keeping lightness lead to the same neutral colour.
  const icc::Mapping gray = [](const Values& rgb) { return GrayOfLightness(Lightness(rgb)); };
  // Scales L* and leaves a* and b* as they are: white goes from L* 100 to 90 and stays neutral.
  const icc::Mapping darker = [](const Values& rgb) {
    Vector3 lab = icc::XYZToLab(SRGBToXYZ(rgb));
    lab[0] *= 0.9;
    return XYZToSRGB(icc::LabToXYZ(lab));
  };
  // The chains that start here and end in MatrixProfile() expect the input back, so the two
  // profiles have to describe the same colours.
  const icc::ProfileBuilder display = MatrixProfileV4();
  const struct {
    const char* name;
    Profiles profiles;
    icc::Mapping expected;
    double levels;  // at the best quality; a table of 17 points may add 2
  } cases[] = {
      {"matrices", {display, WideProfile()}, wide, 0.2},
      {"from a table", {TableRGBProfile(), WideProfile()}, wide, 0.2},
      {"from a tag's matrix", {TableRGBProfileV4(), WideProfile()}, wide, 0.2},
      {"to a table", {display, TableRGBProfile()}, same, 0.2},
      {"to a tag's matrix", {display, TableRGBProfileV4()}, same, 0.2},
      {"to gray in XYZ", {display, GrayProfile()}, luminance, 0.2},
      {"to gray in Lab", {display, GrayProfile(1, kCMSpaceLab)}, lightness, 0.2},
      {"through gray in XYZ", {display, GrayProfile(), MatrixProfile()}, gray, 0.2},
      {"through gray in Lab", {display, GrayProfile(2.2, kCMSpaceLab), MatrixProfile()}, gray, 0.2},
      {"through a display", {display, WideProfile(), MatrixProfile()}, same, 0.2},
      {"through an abstract profile",
       {display, AbstractProfile(0.9), MatrixProfile()},
       darker,
       1.5},
      {"through a press", {display, PressProfile(), MatrixProfile()}, same, 6},
      {"through an 8-bit press", {display, PressProfile(kCMTypeLut8), MatrixProfile()}, same, 6},
      {"through a version-4 press",
       {display, PressProfile(kCMTypeLutAToB), MatrixProfile()},
       same,
       6},
  };
  for (const auto& [name, profiles, expected, levels] : cases) {
    for (const uint32_t quality : {kBest, 0U}) {
      const World world = Sequence(profiles, quality).MakeWorld();
      for (const Values& color : kColors) {
        const Values wanted = expected(color);
        // The formula's result sets the number of channels to compare: one where the chain ends in
        // gray, three elsewhere.
        EXPECT_THAT(Match(world, color, wanted.size()),
                    IsColor(wanted, quality == kBest ? levels : levels + 2))
            << name << ", flags " << quality;
      }
    }
  }
}

TEST(WorldColors, EachIntentTakesItsOwnTable) {
  icc::ProfileBuilder press = PressProfile();
  // Each table gives a constant cyan whatever comes in: 0, 0.25 or 0.5. The cyan in the result
  // therefore tells which table was used, and two grid points per axis are enough. Adding to the
  // tag works because the signatures B2A0, B2A1 and B2A2 are consecutive.
  for (const int table : {0, 1, 2}) {
    const icc::Mapping ink = [=](const Values&) { return Values{table / 4.0, 0, 0, 0}; };
    press.Set(kCMTagBToA0 + table, icc::Lut16Tag({3, 4, 2, ink}));
  }
  // The absolute intent has no table of its own here and is expected to share the 0.25 of the
  // relative one. The first pair is spelled out so that the braces after it have a type to convert
  // to.
  for (const auto& [intent, cyan] : {std::pair{kCMIntentPerceptual, 0.0},
                                     {kCMIntentRelative, 0.25},
                                     {kCMIntentSaturation, 0.5},
                                     {kCMIntentAbsolute, 0.25}}) {
    const World world = Sequence({MatrixProfile(), press}, 0, intent).MakeWorld();
    EXPECT_THAT(Match(world, kColors[2], 1), IsColor({cyan}, 0.1));
  }
}

TEST(WorldColors, TheAbsoluteIntentKeepsTheColorOfTheMedium) {
  const Vector3 paper = {0.77, 0.8, 0.6};
  const Vector3 screen = {0.9, 0.95, 0.8};
  const Profiles profiles = {WithWhite(PressProfile(), paper), WithWhite(MatrixProfile(), screen)};
  Vector3 onScreen{};
  // Absolute colour shows the paper relative to the white of the screen. For Y that is 0.8 / 0.95
  // * 1, about 0.842, and for X it is 0.77 / 0.9 * 0.9642, about 0.825.
  for (int i = 0; i < 3; ++i) onScreen[i] = paper[i] / screen[i] * kD50[i];

  // Without ink the press shows bare paper, so the result depends on the two white points and not
  // on any ink.
  const Values noInk = {0, 0, 0, 0};
  EXPECT_THAT(Match(Sequence(profiles, kBest, kCMIntentAbsolute).MakeWorld(), noInk, 3),
              IsColor(XYZToSRGB(onScreen), 0.5));
  // The same profiles without the absolute intent take paper to the white of the screen, which
  // shows that the tint above comes from the intent.
  EXPECT_THAT(Match(Sequence(profiles, kBest).MakeWorld(), noInk, 3), IsColor({1, 1, 1}, 0.5));
}

TEST(WorldColors, CompensationTakesOneBlackToTheOther) {
  // The darkest point is taken as full black ink alone, without the three colours under it.
  const double pressBlack = PressToLab({0, 0, 0, 1})[0];
  const World toScreen = Sequence({PressProfile(), MatrixProfile()}, kCompensate).MakeWorld();
  for (const double ink : {0.0, 0.5, 1.0}) {
    const double printed = PressToLab({0, 0, 0, ink})[0];
    // Lightness is stretched so that the black of the press lands on 0 while paper stays at 100.
    // If that black were L* 20, a printed 60 would show as (60 - 20) / 80 * 100 = 50.
    EXPECT_NEAR(Lightness(Match(toScreen, Values{0, 0, 0, ink}, 3)),
                std::max(0.0, (printed - pressBlack) / (100 - pressBlack) * 100), 1);
  }
  // The relative intent finds the round trip straight; the perceptual one fits a parabola to it.
  for (const icRenderingIntent intent : {kCMIntentRelative, kCMIntentPerceptual}) {
    const World toPress =
        Sequence({MatrixProfile(), PressProfile()}, kCompensate, intent).MakeWorld();
    for (const double shown : {0.0, 8.0, 50.0, 100.0}) {
      // The other direction squeezes: a shown 0 becomes the black of the press and 100 stays 100.
      // The result is turned back into Lab with PressToLab, the formula of the press, so the inks
      // themselves need not be known.
      EXPECT_NEAR(PressToLab(Match(toPress, GrayOfLightness(shown), 4))[0],
                  std::lerp(pressBlack, 100, shown / 100), 2);
    }
  }
}

// For inks the dark end is at full value, for lights at zero. The 3-colour space is tried both
// ways round, so its signature cannot tell which end is black; the profile's own colours have to.
TEST(WorldColors, CompensationFindsTheBlackOfInksAndOfLights) {
  constexpr double kBlack = 0.2;
  const struct {
    CMFourCC space;
    double atZero;
    double atFull;
  } devices[] = {
      {kCMSpaceCMY, 1, kBlack}, {kCMSpace3Color, 1, kBlack}, {kCMSpace3Color, kBlack, 1}};
  for (const auto& device : devices) {
    const icc::Mapping toLab = [&](const Values& v) {
      // The first channel alone sets the lightness, and 128 / 255 is the 8-bit code for a* and b*
      // of 0. As the lightness is linear in that channel, two grid points describe it without
      // loss.
      return Values{std::lerp(device.atZero, device.atFull, v[0]), 128.0 / 255, 128.0 / 255};
    };
    const auto profile = icc::ProfileBuilder(kCMClassInput, device.space, kCMSpaceLab)
                             .Set(kCMTagAToB0, icc::Lut8Tag({3, 3, 2, toLab}));
    const World world = Sequence({profile, MatrixProfile()}, kCompensate).MakeWorld();
    // Half way between 1 and 0.2 is 0.6, or L* 60. With black at L* 20 compensation makes that (60
    // - 20) / 80 * 100 = 50; without it the result would stay near 60.
    EXPECT_NEAR(Lightness(Match(world, Values{0.5, 0.5, 0.5}, 3)), 50, 0.5);
  }
}

TEST(WorldColors, TheGenericLabProfileSpeaksTheEncodingOfVersion2) {
  const Ref<CMProfile> lab = DefaultProfile(kCMSpaceLab);
  Sequence to({MatrixProfileV4(), MatrixProfile()}, kBest);
  Sequence from({MatrixProfile(), MatrixProfileV4()}, kBest);
  // The profiles given to the constructors at these places are only placeholders. What remains
  // beside the Lab profile is the version-4 display, which must not pull the Lab values into its
  // own version's encoding. The raw pointers lean on lab, which stays in scope until both
  // sequences are done.
  to.Step(1).profile = from.Step(0).profile = lab.get();
  for (const Values& color : kColors) {
    // In 16 bits version 2 writes L* 100 as 0xFF00, about 0.996 of full scale, where version 4
    // writes 0xFFFF. Mixing the two would shift every lightness above 0 slightly.
    const Values encoded = EncodeLab(icc::XYZToLab(SRGBToXYZ(color)), icc::LabEncoding::kLegacy);
    EXPECT_THAT(Match(to.MakeWorld(), color, 3), IsColor(encoded, 0.2));
    EXPECT_THAT(Match(from.MakeWorld(), encoded, 3), IsColor(color, 0.5));
  }
}

TEST(WorldColors, ADraftTakesTheNearestOf17Points) {
  const Profiles profiles = {MatrixProfile(), PressProfile()};
  // Seventeen points lie 1/16 apart, so 0.5, 0.25 and 0.75 are points 8, 4 and 12 themselves, and
  // the default quality has nothing to interpolate there.
  const Values onGrid = Match(Sequence(profiles).MakeWorld(), Values{0.5, 0.25, 0.75}, 4);
  // In sixteenths, 0.53, 0.22 and 0.76 are 8.48, 3.52 and 12.16, which round to the same points 8,
  // 4 and 12. The lookup flag has to win over the best quality for the second case to hold.
  for (const uint32_t flags : {kDraft, kBest | kCMFlagLookupOnly}) {
    EXPECT_THAT(Match(Sequence(profiles, flags).MakeWorld(), Values{0.53, 0.22, 0.76}, 4),
                IsColor(onGrid, 0.1));
  }
}

TEST(WorldColors, FloatBitmapsGetTheColorsOfLists) {
  // Function type 3 with these parameters is (1 - x) squared, a curve that falls from 1 to 0: 0.25
  // gives 0.5625. Its inverse therefore has to run downwards too.
  const auto negative =
      WideProfile().Set(kCMTagRedCurve, icc::ParametricCurveTag(3, {2, -1, 1, 0, 0}));
  const std::pair<Profiles, uint32_t> cases[] = {
      {{MatrixProfile(), PressProfile(), WideProfile()}, kCompensate},
      {{TableRGBProfileV4(), WideProfile()}, 0},
      {{MatrixProfileV4(), TableRGBProfileV4()}, kBest},
      {{MatrixProfile(), negative}, 0},
  };
  for (const auto& [profiles, flags] : cases) {
    const World world = Sequence(profiles, flags).MakeWorld();
    for (const Values& color : kColors) {
      std::vector<float> rgb(color.begin(), color.end());
      // The three channel pointers lead to neighbouring floats of one vector. The same bitmap is
      // source and destination, so the call overwrites rgb, and the list result below has to start
      // from color.
      CMFloatBitmap pixel = {0, {rgb.data(), &rgb[1], &rgb[2]}, 1, 1, 3, 3, kCMSpaceRGB, 0};
      EXPECT_EQ(CMMatchFloatBitmap(world.get(), &pixel, &pixel), kCMSuccess);
      EXPECT_THAT(Values(rgb.begin(), rgb.end()), IsColor(Match(world, color, 3), 0.25));
    }
  }
}

TEST(WorldColors, FloatBitmapsKeepAFallingCurveAtTheEdgeOfItsGamut) {
  // Colours beyond the edge reach the curves below 0 in linear light, where a falling curve is at
  // the top of its range.
  const Bytes falling = icc::SampledCurveTag([](double x) { return 1 - x; }, 2);
  const auto negative = MatrixProfile()
                            .Set(kCMTagRedCurve, falling)
                            .Set(kCMTagGreenCurve, falling)
                            .Set(kCMTagBlueCurve, falling);
  for (const uint32_t flags : {0U, kBest}) {
    const World world = Sequence({WideProfile(), negative}, flags).MakeWorld();
    // Wide primaries at full strength lie beyond the sRGB gamut, so the matrix gives linear values
    // outside 0 to 1, the range in which the curves are sampled.
    for (const Values& color :
         {Values{1, 1, 0}, Values{0, 1, 1}, Values{1, 0, 1}, Values{0.9, 0.2, 0.1}}) {
      std::vector<float> rgb(color.begin(), color.end());
      CMFloatBitmap pixel = {0, {rgb.data(), &rgb[1], &rgb[2]}, 1, 1, 3, 3, kCMSpaceRGB, 0};
      EXPECT_EQ(CMMatchFloatBitmap(world.get(), &pixel, &pixel), kCMSuccess);
      Values clipped;
      // Float results may run past the ends of the range, whereas list colours cannot, so the two
      // are compared after clipping.
      for (const float value : rgb) clipped.push_back(std::clamp(value, 0.0F, 1.0F));
      EXPECT_THAT(clipped, IsColor(Match(world, color, 3), 0.5));
    }
  }
}

TEST(WorldColors, ALoneCurveLeavesTheOtherChannelsAlone) {
  const Bytes same = icc::IdentityCurveTag();
  const auto link = icc::ProfileBuilder(kCMClassLink, kCMSpaceRGB, kCMSpaceRGB)
                        .Set(kCMTagAToB0, icc::LutTag(kCMTypeLutAToB,
                                                      {3, 3, {icc::GammaCurveTag(2), same, same}}));
  EXPECT_THAT(Match(Sequence({link}, kBest).MakeWorld(), Values{0.5, 0.6, 0.7}, 3),
              IsColor({0.25, 0.6, 0.7}, 0.1));
}

TEST(WorldColors, AContainerRunsItsSteps) {
  const auto container =
      ContainerProfile(kCMSpaceCMYK, kCMSpaceXYZ,
                       {DeviceStep(FourCC("cTor")),
                        EmbeddedProfileStep(kCMTransformDeviceToPCS, MatrixProfileV4().Build())});
  const World world = Sequence({container, WideProfile()}).MakeWorld();
  // The first step turns CMYK into RGB as one minus ink plus black: 1 - (0.1 + 0.2) = 0.7, then
  // 0.5 and 0.3. The embedded profile takes that on to XYZ, the space where the container ends.
  EXPECT_THAT(Match(world, Values{0.1, 0.3, 0.5, 0.2}, 3),
              IsColor(XYZToRGB(SRGBToXYZ({0.7, 0.5, 0.3}), kWidePrimaries, Gamma22), 0.2));
}

icc::ProfileBuilder NamedColorsInXYZ() {
  std::vector<icc::NamedColor> colors;
  // Indexes count from 1, so green has to stay second: the test below asks for index 2 from this
  // list and from the one in NamedColorProfile.
  for (const Values& rgb : {Values{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}) {
    const Vector3 xyz = SRGBToXYZ(rgb);
    // The 16-bit form of XYZ writes 1.0 as 0x8000, about half of full scale, hence the halving.
    const CMColor pcs = ToColor({xyz[0] / 2, xyz[1] / 2, xyz[2] / 2});
    const CMColor device = ToColor(rgb);
    colors.push_back({"", {pcs.XYZ.X, pcs.XYZ.Y, pcs.XYZ.Z}, {device.words, device.words + 3}});
  }
  icc::ProfileBuilder profile = NamedColorProfile();
  // The header and the list have to name the same space, or the XYZ numbers would be read as some
  // other kind of colour.
  profile.Header().connectionSpace = kCMSpaceXYZ;
  return profile.Set(kCMTagNamedColors, icc::NamedColorsTag("", "", colors));
}

TEST(NamedColorWorlds, GoFromAnIndexAndFindTheNearestColor) {
  const Values green = {0, 1, 0};
  const Values greenish = {0.2, 0.8, 0.3};
  const Values wideGreen = XYZToRGB(SRGBToXYZ(green), kWidePrimaries, Gamma22);
  for (const icc::ProfileBuilder& named : {NamedColorProfile(), NamedColorsInXYZ()}) {
    const World fromIndex = Sequence({named, WideProfile()}).MakeWorld();
    EXPECT_THAT(Match(fromIndex, CMColor{.index = 2}, 3), IsColor(wideGreen, 1));
    // Index 0 lies before the first entry and 5 after the last, and both must report a missing
    // colour instead of reading outside the list.
    for (const uint32_t index : {0, 5}) {
      CMColor missing = {.index = index};
      EXPECT_EQ(CWMatchColors(fromIndex.get(), &missing, 1), kCMNamedColorNotFound);
    }

    // The union is matched in place: it goes in as RGB and comes out as an index.
    CMColor color = ToColor(greenish);
    EXPECT_EQ(CWMatchColors(Sequence({MatrixProfile(), named}).MakeWorld().get(), &color, 1), 0);
    EXPECT_EQ(color.index, 2U);
    // A named profile in the middle replaces the colour by its nearest entry, so the result is the
    // listed green and not the duller colour that went in.
    EXPECT_THAT(Match(Sequence({MatrixProfile(), named, WideProfile()}).MakeWorld(), greenish, 3),
                IsColor(wideGreen, 1));

    // To the list's device values, which the link then complements.
    Sequence printed({MatrixProfile(), named, LinkProfile()});
    // Green's device values 0, 1, 0 reach the link, which gives 1, 0, 1 and no black. The tag has
    // to be set before MakeWorld reads the sequence.
    printed.Step(1).transformTag = kCMTransformPCSToDevice;
    EXPECT_THAT(Match(printed.MakeWorld(), greenish, 4), IsColor({1, 0, 1, 0}, 0.1));
  }
}

TEST(NamedColorWorlds, PreferTheDevicesOwnValuesForTheSameList) {
  const std::vector<icc::NamedColor> inks = {{"Red", {0x8000, 0xD000, 0xC000}, {1, 2, 3, 4}},
                                             {"Green", {0xE000, 0x3000, 0xD000}, {5, 6, 7, 8}}};
  const auto press =
      PressProfile().Set(kCMTagNamedColors, icc::NamedColorsTag("Spot ", " ink", inks));
  CMColor color = {.index = 2};
  EXPECT_EQ(CWMatchColors(Sequence({NamedColorProfile(), press}).MakeWorld().get(), &color, 1), 0);
  // These are the second entry's device words, unchanged. A trip through Lab and the tables of the
  // press would hardly give such tiny exact numbers.
  EXPECT_THAT(color.words, testing::ElementsAre(5, 6, 7, 8));
}

TEST(NamedColorWorlds, AnEmptyListHasNoNearestColor) {
  const auto empty = NamedColorProfile().Set(kCMTagNamedColors, icc::NamedColorsTag("", "", {}));
  // An empty list does not stop the world from being made; the error comes when a colour is
  // matched.
  const World world = Sequence({MatrixProfile(), empty, WideProfile()}).MakeWorld();
  CMColor color{};
  EXPECT_EQ(CWMatchColors(world.get(), &color, 1), kCMNamedColorNotFound);
}

}  // namespace
}  // namespace lumivane::test
