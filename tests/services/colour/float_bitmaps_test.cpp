/*
 * Tests float bitmaps from the record itself up to matching through a world. The first half makes
 * records, breaks them, and converts pixels between device spaces and between CIE spaces, mostly
 * in place over one small vector. The second half matches through the built-in CMM and through a
 * scripted one, whose callbacks show how floats are coded as colour lists when no float entry does
 * the job. The last large test holds the float path against CWMatchColors on the same world, with
 * helpers here that code and decode the list words by themselves.
 */
#include <gmock/gmock.h>
#include <lumivane/lumivane.h>

#include <cmath>
#include <functional>

#include "tests/support/plugin_worlds.h"
#include "tests/support/processes.h"
#include "tests/support/profile_sets.h"
#include "tests/support/sample_profiles.h"

namespace lumivane::test {
namespace {

using testing::ElementsAre;
using testing::FloatNear;
using testing::Pointwise;
using Floats = std::vector<float>;

constexpr uint32_t kPremultiplied = kCMFloatAlpha | kCMFloatPremultiplied;

// The record points into samples, which must outlive it and must not be resized. With
// kCMFloatAlpha the last sample is the alpha: {0.1, 0.5} in gray puts buffers[1] on 0.5.
// kCMFloatPremultiplied alone leaves the buffers as they are.
CMFloatBitmap Pixel(Floats& samples, CMFourCC space, uint32_t flags = 0) {
  CMFloatBitmap bitmap = CMFloatBitmapMakeChunky(samples.data(), 1, 1, space);
  bitmap.flags = flags;
  if ((flags & kCMFloatAlpha) != 0) bitmap.buffers[samples.size() - 1] = &samples.back();
  return bitmap;
}

// Passes no whites, so nothing is adapted, and has the same two parameters as
// CMConvertRGBFloatBitmap, which lets ExpectSteps run either.
CMStatus ConvertCIE(const CMFloatBitmap* source, CMFloatBitmap* destination) {
  return CMConvertXYZFloatBitmap(source, nullptr, destination, nullptr, 0);
}

struct StepCase {
  CMFourCC from;
  Floats input;
  CMFourCC to;
  Floats expected;
};

// In place.
void ExpectSteps(decltype(&ConvertCIE) convert, float tolerance, std::vector<StepCase> cases) {
  for (StepCase& test : cases) {
    SCOPED_TRACE(FourCCText(test.from) + testing::PrintToString(test.input) + FourCCText(test.to));
    // Both records lie over the same three samples, so a conversion that writes a channel before
    // it has read them all fails here. The trace above is built first, since the input is gone
    // afterwards.
    const CMFloatBitmap source = Pixel(test.input, test.from);
    CMFloatBitmap destination = Pixel(test.input, test.to);
    EXPECT_EQ(convert(&source, &destination), 0);
    EXPECT_THAT(test.input, Pointwise(FloatNear(tolerance), test.expected));
  }
}

TEST(FloatBitmaps, AChunkyRecordDescribesInterleavedPixelsOfAKnownSpace) {
  float samples[40];
  const CMFloatBitmap bitmap = CMFloatBitmapMakeChunky(samples, 2, 5, kCMSpaceCMYK);
  EXPECT_THAT(std::span(bitmap.buffers, 5),
              ElementsAre(samples, samples + 1, samples + 2, samples + 3, nullptr));
  EXPECT_EQ(std::tuple(bitmap.height, bitmap.width, bitmap.rowStride, bitmap.colStride),
            std::tuple(2, 5, 20, 4));
  const CMFloatBitmap unknown = CMFloatBitmapMakeChunky(samples, 2, 5, kCMSpace2Color);
  EXPECT_EQ(std::tuple(unknown.buffers[0], unknown.width, unknown.space),
            std::tuple(nullptr, 0, 0));

  // The longest row whose stride can be counted, and one sample more.
  EXPECT_EQ(CMFloatBitmapMakeChunky(samples, 1, INT32_MAX, kCMSpaceGray).rowStride, INT32_MAX);
  const CMFloatBitmap tooLong = CMFloatBitmapMakeChunky(samples, 1, 0x40000000, kCMSpaceCMY);
  EXPECT_EQ(std::tuple(tooLong.buffers[0], tooLong.width, tooLong.rowStride),
            std::tuple(nullptr, 0, 0));
}

TEST(FloatBitmaps, AFaultyRecordIsBlamedOnItsSide) {
  using Fault = std::function<void(CMFloatBitmap&)>;
  // Each fault spoils a copy of a valid Lab record, which is then tried on both sides. kCMSpaceRGB
  // is a known space but not a CIE one, the alpha record is refused although its fourth pointer is
  // set, and the last fault moves a pointer 2 bytes off a float's alignment.
  const Fault faults[] = {
      [](auto& b) { b.version = 1; },
      [](auto& b) { b.height = 0; },
      [](auto& b) { b.rowStride = 0; },
      [](auto& b) { b.colStride = 0; },
      [](auto& b) { b.space = kCMSpace2Color; },
      [](auto& b) { b.space = kCMSpaceRGB; },
      [](auto& b) { b.flags = kCMFloatAlpha, b.buffers[3] = b.buffers[0]; },
      [](auto& b) { b.buffers[2] = nullptr; },
      [](auto& b) { b.buffers[1] = reinterpret_cast<float*>(uintptr_t(b.buffers[1]) + 2); }};
  float samples[12] = {};
  CMFloatBitmap good = CMFloatBitmapMakeChunky(samples, 2, 2, kCMSpaceLab);
  for (const Fault& fault : faults) {
    CMFloatBitmap bad = good;
    fault(bad);
    EXPECT_EQ(ConvertCIE(&bad, &good), kCMBadSourceBitmap) << &fault - faults;
    EXPECT_EQ(ConvertCIE(&good, &bad), kCMBadDestinationBitmap) << &fault - faults;
  }
  // A row stride of 0 is allowed when there is just one row. A differing width is blamed on the
  // source, a differing height on the destination, and with two null records the source is named.
  CMFloatBitmap narrow = CMFloatBitmapMakeChunky(samples, 2, 1, kCMSpaceLab);
  CMFloatBitmap low = CMFloatBitmapMakeChunky(samples, 1, 2, kCMSpaceLab);
  low.rowStride = 0;
  EXPECT_EQ(ConvertCIE(&low, &low), 0);
  EXPECT_EQ(ConvertCIE(&good, &narrow), kCMBadSourceBitmap);
  EXPECT_EQ(ConvertCIE(&good, &low), kCMBadDestinationBitmap);
  EXPECT_EQ(ConvertCIE(nullptr, nullptr), kCMBadSourceBitmap);
}

TEST(FloatBitmaps, DeviceSpacesConvertByFormulaWhateverTheHue) {
  constexpr CMFourCC kRGB = kCMSpaceRGB, kHSV = kCMSpaceHSV, kHLS = kCMSpaceHLS;
  // Input is held to 0..1 before the formulas: {2, -1, 0.5} counts as {1, 0, 0.5}, whose gray is
  // 0.3 + 0.11 * 0.5 = 0.355, written to the first sample alone. The same space on both sides
  // changes nothing. NAN counts as 0. Hues are degrees and wrap, so -120 is 240; -1e-30 + 360
  // rounds to 360 itself and must still be red, as must an infinite hue. Between HSV and HLS,
  // black and white lose their saturation but keep their hue.
  ExpectSteps(CMConvertRGBFloatBitmap, 1e-4,
              {{kRGB, {2, -1, 0.5}, kCMSpaceGray, {0.355, -1, 0.5}},
               {kRGB, {2, -1, 0.5}, kRGB, {2, -1, 0.5}},
               {kRGB, {0, 0, 1}, kHSV, {240, 1, 1}},
               {kRGB, {0.8, 0.2, 0.5}, kHSV, {330, 0.75, 0.8}},
               {kRGB, {0.6, 0.9, 0.5}, kHLS, {105, 0.7, 2 / 3.0}},
               {kRGB, {NAN, 0, 0}, kHLS, {0, 0, 0}},
               {kHSV, {-120, 1, 1}, kRGB, {0, 0, 1}},
               {kHSV, {330, 0.75, 0.8}, kRGB, {0.8, 0.2, 0.5}},
               {kHSV, {360, 1, 1}, kRGB, {1, 0, 0}},
               {kHSV, {-1e-30, 1, 1}, kRGB, {1, 0, 0}},
               {kHSV, {std::ldexp(360.0F, 100), 1, 1}, kRGB, {1, 0, 0}},
               {kHLS, {INFINITY, 0.5, 1}, kRGB, {1, 0, 0}},
               {kHLS, {105, 0.7, 2 / 3.0}, kRGB, {0.6, 0.9, 0.5}},
               {kHLS, {400, 0.25, 0.6}, kHSV, {40, 0.75, 0.4}},
               {kHSV, {40, 0.75, 0.4}, kHLS, {40, 0.25, 0.6}},
               {kHSV, {105, 4 / 9.0, 0.9}, kHLS, {105, 0.7, 2 / 3.0}},
               {kHLS, {10, 0, 1}, kHSV, {10, 0, 0}},
               {kHSV, {10, 0, 1}, kHLS, {10, 1, 0}}});

  Floats samples(3);
  CMFloatBitmap gray = Pixel(samples, kCMSpaceGray), rgb = Pixel(samples, kRGB);
  CMFloatBitmap flagged = Pixel(samples, kRGB, kCMFloatPremultiplied);
  CMFloatBitmap lab = Pixel(samples, kCMSpaceLab);
  // Gray converts to itself but not back to RGB. When both records are faulty the destination is
  // named; with a good destination the Lab source is.
  EXPECT_EQ(CMConvertRGBFloatBitmap(&gray, &gray), 0);
  EXPECT_EQ(CMConvertRGBFloatBitmap(&gray, &rgb), kCMSpaceMismatch);
  EXPECT_EQ(CMConvertRGBFloatBitmap(&lab, &flagged), kCMBadDestinationBitmap);
  EXPECT_EQ(CMConvertRGBFloatBitmap(&lab, &rgb), kCMBadSourceBitmap);
}

TEST(FloatBitmaps, CIESpacesConvertEachToEach) {
  // The red of sRGB under D50, and a colour on the straight part of the lightness curve.
  const std::vector<std::pair<CMFourCC, Floats>> colors[] = {
      {{kCMSpaceXYZ, {0.43607, 0.22250, 0.01393}},
       {kCMSpaceLab, {54.292, 80.814, 69.885}},
       {kCMSpaceLuv, {54.292, 175.043, 25.954}},
       {kCMSpaceYxy, {0.22250, 0.64843, 0.33086}}},
      {{kCMSpaceXYZ, {0.006, 0.004, 0.002}},
       {kCMSpaceLab, {3.613, 8.654, 2.454}},
       {kCMSpaceLuv, {3.613, 5.832, 0.559}},
       {kCMSpaceYxy, {0.004, 0.5, 0.33333}}}};
  for (const auto& forms : colors) {
    for (const auto& [from, input] : forms) {
      for (const auto& [to, expected] : forms) {
        // The forms are rounded to a few decimals, and Lab magnifies that: on the straight part,
        // 5e-6 of X is about 0.02 of a*, so the bound has to be wider.
        const bool hasLightness = to == kCMSpaceLab || to == kCMSpaceLuv;
        ExpectSteps(ConvertCIE, hasLightness ? 0.05 : 2e-4, {{from, input, to, expected}});
      }
    }
  }
  // Cases with a zero divisor. Black has no chromaticity and takes that of D50; a y of 0 gives X
  // and Z the value of Y; and an L* of 0 is black whatever u* and v* say.
  ExpectSteps(ConvertCIE, 1e-4,
              {{kCMSpaceXYZ, {0, 0, 0}, kCMSpaceYxy, {0, 0.3457, 0.3585}},
               {kCMSpaceXYZ, {0, 0, 0}, kCMSpaceLuv, {0, 0, 0}},
               {kCMSpaceYxy, {0.5, 0.3, 0}, kCMSpaceXYZ, {0.5, 0.5, 0.5}},
               {kCMSpaceLuv, {0, 50, 50}, kCMSpaceXYZ, {0, 0, 0}}});
}

TEST(FloatBitmaps, AreAdaptedOnlyBetweenDifferentWhitesByAKnownMethod) {
  const Floats d65(kCMIlluminantD65, kCMIlluminantD65 + 3);
  const Floats d50(kCMIlluminantD50, kCMIlluminantD50 + 3);
  const Floats black(3);
  // The colour starts as the D65 white and the destination's white is D50, so a result of d50
  // shows that adaptation took place. The unknown method 7, equal whites and a missing white all
  // succeed without a change; a white of zeros is an error and leaves the colour alone.
  const struct {
    const float* from;
    CMAdaptationMethod method;
    Floats expected;
    CMStatus status = 0;
  } cases[] = {{d65.data(), 3, d50},
               {d65.data(), 7, d65},
               {d50.data(), 3, d65},
               {nullptr, 3, d65},
               {black.data(), 3, d65, -50}};
  for (const auto& test : cases) {
    Floats color = d65;
    CMFloatBitmap bitmap = Pixel(color, kCMSpaceXYZ);
    EXPECT_EQ(CMConvertXYZFloatBitmap(&bitmap, test.from, &bitmap, d50.data(), test.method),
              test.status);
    EXPECT_THAT(color, Pointwise(FloatNear(1e-5), test.expected));
  }
}

TEST(FloatMatching, TheBuiltInCMMKeepsFloatPrecisionAndPremultipliedAlpha) {
  const auto source = OpenBuilt(WideProfile(2));
  const auto destination = OpenBuilt(WideProfile(1));
  World world;
  ASSERT_EQ(NCWNewColorWorld(world.Out(), source.get(), destination.get()), 0);
  // Alpha 0.5 is divided out, the curves are applied, and alpha is multiplied back: 0.4 becomes
  // 0.8, its square 0.64, and then 0.32. Without the division 0.4 would give 0.16.
  Floats color = {0.4, 0.25, 0.04, 0.5};
  CMFloatBitmap bitmap = Pixel(color, kCMSpaceRGB, kPremultiplied);
  ASSERT_EQ(CMMatchFloatBitmap(world.get(), &bitmap, &bitmap), 0);
  EXPECT_THAT(color, Pointwise(FloatNear(1e-3), Floats{0.32, 0.125, 0.0032, 0.5}));

  CMFloatBitmap lab = Pixel(color, kCMSpaceLab);
  EXPECT_EQ(CMMatchFloatBitmap(world.get(), &lab, &bitmap), kCMBadSourceBitmap);
  EXPECT_EQ(CMMatchFloatBitmap(world.get(), &bitmap, &lab), kCMBadDestinationBitmap);
  EXPECT_EQ(CMMatchFloatBitmap(nullptr, &bitmap, &bitmap), kCMBadParameter);
}

TEST(FloatMatching, ACMMWithoutTheEntryGetsColorLists) {
  RUN_IN_A_FRESH_PROCESS();
  CMColor seen = {};
  // Records the first colour and leaves the list unchanged, so seen shows how the input was coded
  // and the output shows how the same words are decoded.
  InstallCMM(kTestCMM, CMMEntries::kListsOnly).matchColors = [&](CMColor* colors, uint32_t) {
    seen = colors[0];
    return 0;
  };
  // Values are held to their range, then rounded: 0.005 in CMYK is 0.005 * 65535, or 328. On the
  // way back device words within 0.01 of an end snap to it, while XYZ words and the bytes of
  // 5-channel colours do not. Premultiplied gray 0.1 at alpha 0.5 is coded as 0.2 * 65535 = 13107.
  // The premultiplied flag without alpha is ignored, a destination alpha with no source alpha
  // keeps its -9, and alpha 0 gives zeros instead of a division.
  const struct {
    CMFourCC space;
    Floats input;
    CMColor encoded;
    Floats output;
    uint32_t inputFlags = 0;
    uint32_t outputFlags = 0;
  } cases[] = {{kCMSpaceCMYK, {0.005, 0.5, 0.995, NAN}, {{328, 32768, 65207, 0}}, {0, 0.5, 1, 0}},
               {kCMSpaceXYZ, {0.005, 1, INFINITY}, {{164, 32768, 65535}}, {0.005, 1, 2}},
               {kCMSpaceLab, {100, -200, 1}, {{65280, 0, 33024}}, {100, -128, 1}},
               {kCMSpace5Channel,
                {0.004, 0.2, 2, -1, 1},
                {.bytes = {1, 51, 255, 0, 255}},
                {0.0039, 0.2, 1, 0, 1}},
               {kCMSpaceGray, {0.1, 0.5}, {{13107}}, {0.1, 0.5}, kPremultiplied, kPremultiplied},
               {kCMSpaceGray, {0.1, 0.5}, {{13107}}, {0.2, 0.5}, kPremultiplied, kCMFloatAlpha},
               {kCMSpaceGray, {0.1, 0.5}, {{13107}}, {0.2}, kPremultiplied},
               {kCMSpaceGray, {0.2}, {{13107}}, {0.2, -9}, kCMFloatPremultiplied, kCMFloatAlpha},
               {kCMSpaceRGB, {0.1, 0, 1, 0}, {}, {0, 0, 0, 0}, kPremultiplied, kPremultiplied}};
  for (auto test : cases) {
    SCOPED_TRACE(testing::PrintToString(test.output));
    Floats output(test.output.size(), -9);
    const CMFloatBitmap source = Pixel(test.input, test.space, test.inputFlags);
    CMFloatBitmap destination = Pixel(output, test.space, test.outputFlags);
    const World world = PluginWorld(test.space, test.space);
    ASSERT_EQ(CMMatchFloatBitmap(world.get(), &source, &destination), 0);
    EXPECT_THAT(seen.words, testing::ElementsAreArray(test.encoded.words));
    EXPECT_THAT(output, Pointwise(FloatNear(1e-4), test.output));
  }
}

// How colour lists code Lab at a world's end: as the generic Lab profile's 16-bit tables, or as
// 8-bit tables and the element tables of version 4.
enum class LabList { kLegacy, kFullRange };

// XYZ 1.0 is 0x8000. Lab: L* 100 is 0xFF00 or 0xFFFF, and a* or b* 0 is 0x8000 in steps of 1/256
// or 0x8080 in steps of 1/257.
double ToListWord(CMFourCC space, LabList lab, size_t channel, double value) {
  if (space == kCMSpaceXYZ) return value * 32768;
  if (space != kCMSpaceLab) return value * 65535;
  const bool full = lab == LabList::kFullRange;
  return channel == 0 ? value * (full ? 655.35 : 652.8) : (value + 128) * (full ? 257 : 256);
}

double FromListWord(CMFourCC space, LabList lab, size_t channel, uint16_t word) {
  if (space == kCMSpaceXYZ) return word / 32768.0;
  if (space == kCMSpaceLab) {
    // The coding must be the one the word was written in: a neutral 0x8080 read in steps of 1/256
    // would give an a* of 0.5 instead of 0.
    const bool full = lab == LabList::kFullRange;
    return channel == 0 ? word / (full ? 655.35 : 652.8) : word / (full ? 257.0 : 256.0) - 128;
  }
  // Device values within 0.01 of 0 or 1 become that.
  const double value = word / 65535.0;
  // Word 655 is 0.009995 and becomes 0; word 656 is 0.01001 and stays.
  return value < 0.01 ? 0 : value > 0.99 ? 1 : value;
}

// What CWMatchColors makes of the same pixels.
Floats MatchedAsList(CMColorWorld world, CMFourCC from, CMFourCC to, LabList lab,
                     const Floats& pixels) {
  Floats result;
  for (size_t at = 0; at < pixels.size(); at += 3) {
    CMColor color{};
    for (size_t k = 0; k < 3; ++k) {
      // Nothing is held to a range here, so the pixels must fit: an XYZ of 2 would be 65536 and
      // wrap to 0.
      color.words[k] = static_cast<uint16_t>(std::lround(ToListWord(from, lab, k, pixels[at + k])));
    }
    EXPECT_EQ(CWMatchColors(world, &color, 1), kCMSuccess);
    for (size_t k = 0; k < 3; ++k) result.push_back(FromListWord(to, lab, k, color.words[k]));
  }
  return result;
}

// Lab data passed through unchanged, on a grid that holds neutral colours.
Ref<CMProfile> LabProfile8Bits() {
  const Bytes same = icc::Lut8Tag({3, 3, 17, [](const icc::Values& lab) { return lab; }});
  return OpenBuilt(icc::ProfileBuilder(kCMClassColorSpace, kCMSpaceLab, kCMSpaceLab)
                       .Describe("Lab 8")
                       .Set(kCMTagAToB0, same)
                       .Set(kCMTagBToA0, same));
}

// Lab data passed through unchanged, in the tables of version 4.
Ref<CMProfile> LabProfileV4() {
  const std::vector<Bytes> same(3, icc::IdentityCurveTag());
  return OpenBuilt(
      icc::ProfileBuilder(kCMClassColorSpace, kCMSpaceLab, kCMSpaceLab, kCMProfileVersion4)
          .Describe("Lab 4")
          .Set(kCMTagAToB0,
               icc::LutTag(kCMTypeLutAToB, {.inputs = 3, .outputs = 3, .bCurves = same}))
          .Set(kCMTagBToA0,
               icc::LutTag(kCMTypeLutBToA, {.inputs = 3, .outputs = 3, .bCurves = same})));
}

// sRGB into Lab in one step, by the tables of version 4.
Ref<CMProfile> LinkToLabV4() {
  const Matrix3 toXYZ = icc::RGBToXYZ(icc::kSRGBPrimaries);
  // The grid does all the work, curve and matrix together, since the A and B curves are
  // identities. With 17 points the nodes are 1/16 apart, so the levels 0.25, 0.5, 0.75 and 1 in
  // the test's pixels fall on nodes and need next to no interpolation. The mapping holds toXYZ by
  // reference and must not be called after this function has returned.
  const icc::Mapping toLab = [&](const icc::Values& rgb) {
    const Vector3 linear = {icc::SRGBToLinear(rgb[0]), icc::SRGBToLinear(rgb[1]),
                            icc::SRGBToLinear(rgb[2])};
    return icc::EncodeLab(icc::XYZToLab(Multiply(toXYZ, linear)), icc::LabEncoding::kFullRange);
  };
  const std::vector<Bytes> same(3, icc::IdentityCurveTag());
  return OpenBuilt(icc::ProfileBuilder(kCMClassLink, kCMSpaceRGB, kCMSpaceLab, kCMProfileVersion4)
                       .Describe("sRGB to Lab 4")
                       .Set(kCMTagAToB0, icc::LutTag(kCMTypeLutAToB, {.inputs = 3,
                                                                      .outputs = 3,
                                                                      .bCurves = same,
                                                                      .gridPoints = {17, 17, 17},
                                                                      .mapping = toLab,
                                                                      .aCurves = same})));
}

// The built-in CMM leaves floats of XYZ and Lab to colour lists, which carry Lab as the profile at
// that end codes it. sRGB's white and mid gray are L* 100 and 53.39 in every coding.
TEST(FloatMatching, XYZAndLabFloatsMatchAsTheirColorListsAtEveryQuality) {
  using enum LabList;
  const Ref<CMProfile> lab8 = LabProfile8Bits();
  const Ref<CMProfile> labV4 = LabProfileV4();
  const Ref<CMProfile> rgbToLab = LinkToLabV4();
  const Floats rgbs = {1, 1, 1, 0.5, 0.5, 0.5, 0.75, 0.25, 0.5};
  const Floats labs = {100, 0, 0, 53.39, 0, 0, 40, 30, -20};
  const Floats xyzs = {0.9642, 1, 0.8249, 0.2, 0.2, 0.2, 0.3, 0.2, 0.1};
  const struct {
    const char* name;
    CMFourCC from, to;
    const Floats& pixels;
    LabList lab = kLegacy;
    CMProfileRef labProfile = nullptr;  // the generic one
    CMProfileRef link = nullptr;        // in place of both profiles
  } cases[] = {
      {"generic", kCMSpaceRGB, kCMSpaceLab, rgbs},
      {"generic", kCMSpaceLab, kCMSpaceRGB, labs},
      {"8 bits", kCMSpaceRGB, kCMSpaceLab, rgbs, kFullRange, lab8.get()},
      {"version 4", kCMSpaceRGB, kCMSpaceLab, rgbs, kFullRange, labV4.get()},
      {"version 4", kCMSpaceLab, kCMSpaceRGB, labs, kFullRange, labV4.get()},
      {"version 4 link", kCMSpaceRGB, kCMSpaceLab, rgbs, kFullRange, nullptr, rgbToLab.get()},
      {"generic", kCMSpaceRGB, kCMSpaceXYZ, rgbs},
      {"generic", kCMSpaceXYZ, kCMSpaceRGB, xyzs},
  };
  for (const auto& [name, from, to, pixels, lab, labProfile, link] : cases) {
    const auto profileOf = [labEnd = labProfile](CMFourCC space) {
      if (space == kCMSpaceLab && labEnd != nullptr) return Ref<CMProfile>::Share(labEnd);
      return DefaultProfile(space == kCMSpaceRGB ? kCMSpaceStandardRGB : space);
    };
    const Ref<CMProfile> source = profileOf(from);
    const Ref<CMProfile> destination = profileOf(to);
    for (const uint32_t quality : {kCMQualityNormal, kCMQualityDraft, kCMQualityBest}) {
      SCOPED_TRACE(std::string(name) + ", " + FourCCText(from) + " to " + FourCCText(to) +
                   ", quality " + std::to_string(quality));
      // The quality travels in the flags, shifted to its place. With a link, source and
      // destination are opened but take no part.
      ProfileSet set(
          link != nullptr ? StepsThrough({link}) : StepsThrough({source.get(), destination.get()}),
          quality << kCMFlagQualityShift);
      World world;
      ASSERT_EQ(NCWConcatColorWorld(world.Out(), set.get(), nullptr, nullptr), kCMSuccess);
      Floats input = pixels;
      Floats output(pixels.size());
      const CMFloatBitmap sourceBitmap = CMFloatBitmapMakeChunky(input.data(), 1, 3, from);
      CMFloatBitmap destinationBitmap = CMFloatBitmapMakeChunky(output.data(), 1, 3, to);
      ASSERT_EQ(CMMatchFloatBitmap(world.get(), &sourceBitmap, &destinationBitmap), kCMSuccess);
      // A step of L* in a word is about 0.0015 and one of a* about 0.0039, so at 1e-3 a Lab result
      // that is one word off already fails.
      EXPECT_THAT(output,
                  Pointwise(FloatNear(1e-3), MatchedAsList(world.get(), from, to, lab, pixels)));
      // Both paths could agree on a wrong coding, so white and mid gray are also held against
      // known values.
      if (to == kCMSpaceLab) {
        EXPECT_THAT(Floats(output.begin(), output.begin() + 6),
                    Pointwise(FloatNear(0.02), Floats{100, 0, 0, 53.39, 0, 0}));
      }
      if (from == kCMSpaceLab && quality == kCMQualityBest) {
        EXPECT_THAT(Floats(output.begin(), output.begin() + 6),
                    Pointwise(FloatNear(2e-3), Floats{1, 1, 1, 0.5, 0.5, 0.5}));
      }
    }
  }
}

TEST(FloatMatching, ARefusedJobIsDoneRowByRowUntilAListFails) {
  RUN_IN_A_FRESH_PROCESS();
  CMMScript& cmm = InstallCMM(kTestCMM);
  cmm.matchFloatBitmap = [](const CMFloatBitmap*, CMFloatBitmap*) { return -181; };
  int rows = 0;
  // Succeeds for the first two rows of 2 and fails on the third; a single list of all 6 pixels
  // would fail at once.
  cmm.matchColors = [&](CMColor*, uint32_t count) { return count == 2 && ++rows < 3 ? 0 : -7; };
  const World world = PluginWorld(kCMSpaceGray, kCMSpaceGray);

  Floats input = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6};
  Floats output(6);
  CMFloatBitmap upsideDown = CMFloatBitmapMakeChunky(&input[4], 3, 2, kCMSpaceGray);
  // The stride of -2 walks back from input[4], so the rows are {0.5, 0.6}, {0.3, 0.4} and {0.1,
  // 0.2}. The third list fails and its error is returned; the finished rows remain and the last
  // two outputs stay 0.
  upsideDown.rowStride = -2;
  CMFloatBitmap destination = CMFloatBitmapMakeChunky(output.data(), 3, 2, kCMSpaceGray);
  EXPECT_EQ(CMMatchFloatBitmap(world.get(), &upsideDown, &destination), -7);
  EXPECT_THAT(output, Pointwise(FloatNear(1e-4), Floats{0.5, 0.6, 0.3, 0.4, 0, 0}));
}

}  // namespace
}  // namespace lumivane::test
