// The exact arithmetic of the device, named-colour, black-point and connection-space nodes.
#include <cmath>

#include "cmm/conversion/black_point/compensation_node.h"
#include "cmm/conversion/black_point/round_trip_fit.h"
#include "cmm/conversion/curves/curve_node.h"
#include "cmm/conversion/device/device_nodes.h"
#include "cmm/conversion/named/named_color_nodes.h"
#include "cmm/conversion/pcs/pcs_curves.h"
#include "cmm/conversion/pcs/pcs_matrices.h"
#include "platform/math/adaptation.h"
#include "tests/support/status_of.h"
#include "tests/support/worlds.h"

namespace lumivane::cmm {
namespace {

using testing::ElementsAre;

constexpr int32_t kOne = CMMMaxBits::kOne;

// Converts the second of two entries, so that the stride counts.
template <class Buffer>
std::vector<typename Buffer::Word> Convert(const CMMConvNode& node,
                                           std::vector<typename Buffer::Word> color,
                                           CMMRuntimeInfo* runtime = nullptr) {
  // The extra word leaves a gap after each entry, so a node that steps by its channel count misses
  // the second one. The colour passed in needs a word for each channel the node writes, which is
  // why gray in floats comes with two zeros. Words a node does not write come back as given.
  const uint32_t stride = color.size() + 1;
  Buffer buffer{};
  std::ranges::copy(color, buffer.words);
  std::ranges::copy(color, buffer.words + stride);
  node.Convert(buffer, runtime, stride, 2);
  std::copy_n(buffer.words + stride, color.size(), color.begin());
  return color;
}

TEST(DeviceNodes, FollowTheirFormulas) {
  const CMMConvGrayToRGB grayToRGB(nullptr);
  EXPECT_THAT(Convert<CMM8Bits>(grayToRGB, {0x80}), ElementsAre(0x808080));
  EXPECT_THAT(Convert<CMMFloatBits>(grayToRGB, {-2, 0, 0}), ElementsAre(-2, -2, -2));

  const CMMConvRGBToGray rgbToGray(nullptr);
  // Red is in the lowest byte. Its 76 of 255 is a weight of about 0.30, and the 2417 of 4096 below
  // gives green about 0.59.
  EXPECT_THAT(Convert<CMM8Bits>(rgbToGray, {0x0000FF}), ElementsAre(76));
  EXPECT_THAT(Convert<CMMMinBits>(rgbToGray, {0, 4096, 7}), ElementsAre(2417, 4096, 7));
  // The weights add up to slightly less than 1: white falls short by 512 of 16777216, or 1/32768.
  EXPECT_EQ(Convert<CMMMaxBits>(rgbToGray, {kOne, kOne, kOne})[0], kOne - 512);
  EXPECT_EQ(STATUS_OF(Convert<CMMFloatBits>(rgbToGray, {0, 0, 0})), kCMUnsupportedLayout);

  const CMMConvCMYKToRGB cmykToRGB(nullptr);
  // Cyan is in the lowest byte and black in the highest. Red is 255 - 0 - 32 = 0xDF, green 255 -
  // 16 - 32 = 0xCF, and blue, 255 - 240 - 32, stops at 0.
  EXPECT_THAT(Convert<CMM8Bits>(cmykToRGB, {0x20F01000}), ElementsAre(0x00CFDF));
  EXPECT_THAT(Convert<CMMMinBits>(cmykToRGB, {0, 96, 4000, 100}), ElementsAre(3996, 3900, 0, 100));

  const CMMConvRGBToCMYK rgbToCMYK(nullptr);
  EXPECT_THAT(Convert<CMM8Bits>(rgbToCMYK, {0x0000FF}), ElementsAre(0x00FFFF00));
  // Without a runtime, black takes the whole common part of the three inks and that part is
  // removed from them, so RGB black becomes black ink alone.
  EXPECT_THAT(Convert<CMMMaxBits>(rgbToCMYK, {0, 0, 0, 0}), ElementsAre(0, 0, 0, kOne));
}

TEST(DeviceNodes, RemoveNoMoreInkThanThereIs) {
  CMMMemMgr memory;
  const auto function = Ref<PXFunction>::Adopt(
      PXFunctionNew([](float gray, void*) { return 2 * gray; }, nullptr, nullptr));
  const CMMConvLut twice(function.get(), memory);
  // The inks are 100, 150 and 300, and their common part is 100. Twice that, 200, is removed: the
  // first two stop at 0 and the third keeps 100. Black generation is left null, so black is the
  // plain 100.
  CMMRuntimeInfo runtime = {.undercolorRemoval = &twice};
  EXPECT_THAT(Convert<CMMMinBits>(CMMConvRGBToCMYK(nullptr), {3996, 3946, 3796, 0}, &runtime),
              ElementsAre(0, 0, 100, 100));
}

// The 8-bit path reads the curves' byte lookups, which a function's curve must have too.
TEST(DeviceNodes, SeparateEightBitsThroughTheCallersFunctions) {
  CMMMemMgr memory;
  const auto curve = [&](float (*function)(float, void*)) {
    // This reference ends when the lambda returns, while the curve stays in use for the rest of
    // the test.
    const auto made = Ref<PXFunction>::Adopt(PXFunctionNew(function, nullptr, nullptr));
    return CMMConvLut(made.get(), memory);
  };
  const CMMConvLut same = curve([](float x, void*) { return x; });
  const CMMConvLut none = curve([](float, void*) { return 0.0F; });
  const CMMConvLut twice = curve([](float x, void*) { return 2 * x; });  // held to 1
  const CMMConvRGBToCMYK node(nullptr);
  // The colour 0x37699B has inks of 100, 150 and 200. With no removal they stay 0x64, 0x96 and
  // 0xC8 under a black of 100. Removal works from the common part and not from the black printed:
  // where black generation gives 0 and removal is null, RGB black loses its three inks and prints
  // nothing. In the last case 200 - 201 stops at 0.
  const struct {
    const CMMConvLut* black;
    const CMMConvLut* removal;
    uint32_t rgb, cmyk;
  } cases[] = {
      {nullptr, nullptr, 0x37699B, 0x64'64'32'00},  // (155, 105, 55): k = 100, all of it removed
      {&none, nullptr, 0x000000, 0x00'00'00'00},
      {&none, &same, 0x37699B, 0x00'64'32'00},
      {&same, &none, 0x37699B, 0x64'C8'96'64},
      // (0, 0, 55): k = 200, twice that is all black; the byte lookup rounds 200 / 255 of 256
      // steps, 200.8, to 201.
      {&twice, &same, 0x370000, 0xFF'00'36'36},
  };
  for (const auto& [black, removal, rgb, cmyk] : cases) {
    CMMRuntimeInfo runtime = {.blackGeneration = black, .undercolorRemoval = removal};
    EXPECT_EQ(Convert<CMM8Bits>(node, {rgb}, &runtime)[0], cmyk) << std::hex << rgb;
  }
}

TEST(NamedColorNodes, GiveTheColorOfAnIndexFromOneToTheCount) {
  const auto open = [](const std::vector<icc::NamedColor>& colors) {
    return test::FromBytes(test::NamedColorProfile()
                               .Set(kCMTagNamedColors, icc::NamedColorsTag("", "", colors))
                               .Build());
  };
  const Ref<CMProfile> three = open({{"", {10, 20, 30}, {1, 2, 3}},
                                     {"", {40, 50, 60}, {4, 5, 6}},
                                     {"", {65535, 0, 0}, {7, 8, 9}}});
  const Ref<CMProfile> empty = open({});
  CMMMemMgr memory;
  CMMNamedColorTag list(CMMTagDataAccess(three.get(), kCMTagNamedColors), kPCSLabSpace, memory);
  CMMNamedColorTag nothing(CMMTagDataAccess(empty.get(), kCMTagNamedColors), kPCSLabSpace, memory);
  // Widens a 16-bit value so that both ends are exact: 10 becomes 2560, and 65535 becomes 65535 *
  // 256 + 256 = 16777216, which is kOne.
  const auto max = [](int32_t value) { return value * 256 + (value + 128) / 256; };

  const CMMConvNMCL toLab(NMCLIdxToPCS, list, kPCSLabSpace, memory, nullptr);
  EXPECT_THAT(Convert<CMMMaxBits>(toLab, {1, 0, 0}), ElementsAre(max(10), max(20), max(30)));
  EXPECT_THAT(Convert<CMMMaxBits>(toLab, {3, 0, 0}), ElementsAre(kOne, 0, 0));
  const CMMConvNMCL toDevice(NMCLIdxToDevice, list, kPCSLabSpace, memory, nullptr);
  EXPECT_THAT(Convert<CMMMaxBits>(toDevice, {2, 0, 0}), ElementsAre(max(4), max(5), max(6)));
  // Valid indices run from 1 to 3, so 0, one past the end and a negative index are refused.
  for (const int32_t index : {0, 4, -1}) {
    EXPECT_EQ(STATUS_OF(Convert<CMMMaxBits>(toLab, {index, 0, 0})), kCMNamedColorNotFound);
  }
  EXPECT_EQ(STATUS_OF(Convert<CMMFloatBits>(toLab, {1, 0, 0})), kCMUnsupportedLayout);

  // An empty list has no nearest colour: its index is 1, and it has no values to give.
  EXPECT_THAT(Convert<CMMMaxBits>(CMMConvNMCL(NMCLPCSToIdx, nothing, kPCSLabSpace, memory, nullptr),
                                  {5, 6, 7}),
              ElementsAre(1, 6, 7));
  // Policies that must return a colour's values fail on the empty list when they convert. Building
  // the node succeeds, and it still reports three channels.
  for (const NMCLPolicy policy : {NMCLPCSToPCS, NMCLPCSToDevice, NMCLIdxToPCS}) {
    const CMMConvNMCL node(policy, nothing, kPCSLabSpace, memory, nullptr);
    EXPECT_EQ(STATUS_OF(Convert<CMMMaxBits>(node, {1, 0, 0})), kCMNamedColorNotFound);
    EXPECT_EQ(node.GetMaxNofChannels(), 3U);
  }
}

TEST(NamedColorNodes, WeighChromaMoreThanLightnessAndPreferTheFirst) {
  // The second and third lie equally far from the first: 100 in a* counts as 250 in L*.
  const Bytes file = test::NamedColorProfile()
                         .Set(kCMTagNamedColors, icc::NamedColorsTag("", "",
                                                                     {{"", {255, 0, 0}, {}},
                                                                      {"", {0, 100, 0}, {}},
                                                                      {"", {250, 0, 0}, {}},
                                                                      {"", {0, 0, 101}, {}}}))
                         .Build();
  const Ref<CMProfile> profile = test::FromBytes(file);
  CMMMemMgr memory;
  CMMNamedColorTag tag(CMMTagDataAccess(profile.get(), kCMTagNamedColors), kPCSLabSpace, memory);
  const CMMConvNMCL node(NMCLPCSToIdx, tag, kPCSLabSpace, memory, nullptr);
  // In the units of the list the four lie 255, 250, 250 and 101 * 2.5 = 252.5 away. The tie goes
  // to the earlier one, index 2, and the other two words stay as they were.
  EXPECT_THAT(Convert<CMMMaxBits>(node, {0, 0, 7}), ElementsAre(2, 0, 7));
  // 256 is one 16-bit unit of lightness. The third colour is now 249 away and the second a little
  // over 250, which breaks the tie.
  EXPECT_EQ(Convert<CMMMaxBits>(node, {256, 0, 0})[0], 3);
  EXPECT_EQ(STATUS_OF(Convert<CMMMinBits>(node, {0, 0, 0})), kCMUnsupportedLayout);
}

TEST(BlackPointNode, ScalesLightnessAndNeverReflectsIt) {
  // An input of 0.125 becomes 0 and white stays 1: 0.5625 gives (0.5625 - 0.125) / 0.875 = 0.5.
  // Below 0.125 the result is held at 0. These numbers are binary fractions, so the three
  // encodings can be compared exactly.
  const CMMConvBlackPointCompensation node(0, 0.125, nullptr);
  for (const auto& [from, to] :
       {std::pair{1.0F, 1.0F}, {0.5625F, 0.5F}, {0.125F, 0.0F}, {0.0625F, 0.0F}}) {
    EXPECT_THAT(Convert<CMMFloatBits>(node, {from, 3, 4}), ElementsAre(to, 3, 4));
    EXPECT_EQ(Convert<CMMMinBits>(node, {RoundToInteger(from * 4096), 3, 4})[0], to * 4096);
    EXPECT_EQ(Convert<CMMMaxBits>(node, {RoundToInteger(from * kOne), 3, 4})[0], to * kOne);
  }
  EXPECT_EQ(STATUS_OF(Convert<CMM8Bits>(node, {0})), kCMUnsupportedLayout);
}

TEST(BlackPointFit, FindsWhereTheRoundTripLeavesItsFloor) {
  const std::pair<icc::Curve, double> cases[] = {
      {[](double x) { return (x - 0.1) / 0.9; }, 0.1},
      {[](double x) { return (x - 0.2) * (x + 0.25); }, 0.2},
      {[](double x) { return x < 0.3 ? 0 : 1; }, 0},       // no points within the band
      {[](double x) { return x * 0.2; }, 0},               // never leaves it
      {[](double x) { return x > 0 ? x + 0.02 : 0; }, 0},  // a root below black
  };
  for (const auto& [rise, black] : cases) {
    LightnessRamp ramp{};
    // The ramp lies flat at 1000 until the curve rises above 0. The estimate should give the input
    // at which the fitted rise meets that floor, as in the first case, where (x - 0.1) / 0.9 is 0
    // at 0.1.
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = 1000 + std::max(0.0, rise(i / 255.0)) * kOne;
    EXPECT_NEAR(RoundTripBlackPointEstimate(ramp, 0.03, 0.25, 1.0 / kOne), black * kOne,
                kOne / 1000);
  }
}

TEST(PCSEncodings, HaveTheirAnchorsExactly) {
  CMMMemMgr memory;
  const auto entries = [](const PCSCurve& curve) { return curve.table->Curve().entries; };
  // XYZ of 1 is encoded as half the range, so the middle entry, 2048, already gives full
  // lightness.
  EXPECT_EQ(entries(CreateXYZToLabLut(kFixedD50, 1, memory))[2048], kOne);
  const CMMCurveEntries y = entries(CreateLabToXYZLut(kFixedD50, 1, memory));
  EXPECT_THAT(std::vector(&y[2039], &y[2042]), testing::Each(kOne / 2));
  const CMMCurveEntries x = entries(CreateLabToXYZLut(kFixedD50, 0, memory));
  // Full lightness times 32640 / 65536, the factor in LabToXYZMatrix, falls on entry 2040. There
  // the curve must give the white itself: a 16.16 value of 0x10000 times 128 is kOne / 2.
  EXPECT_EQ(x[2040], kFixedD50.X * 128);
  EXPECT_LT(x[2039], x[2040]);
  EXPECT_EQ(entries(CreateLabToXYZLut({0x8000, 0x10000, 0x10000}, 0, memory))[2040], kOne / 4);

  // The older encoding has full lightness at 0xFF00, so the scale is 65535 / 65280 = 257 / 256. It
  // takes 0x800000 to 0x808000, and values past the top are held at kOne.
  EXPECT_EQ(entries(LegacyLabToPCSLut())[2048], 0x808000);
  EXPECT_EQ(entries(LegacyLabToPCSLut())[4096], kOne);
  EXPECT_EQ(entries(PCSToLegacyLabLut())[4096], 0xFF00FF);
  std::array<uint16_t, 5> lightnesses = {0x8000, 7, 0xFF00, 7, 0xFFFF};
  RescaleLChannel(lightnesses.data(), 3, 2);
  EXPECT_THAT(lightnesses, ElementsAre(0x8080, 7, 0xFFFF, 7, 0xFFFF));

  using Row = std::array<int32_t, 3>;
  // The factors 110345 and 44138 are in the ratio of the 500 and 200 in the formulas for a* and
  // b*.
  EXPECT_THAT(XYZToLabMatrix().matrix.fixed,
              ElementsAre(Row{0, 0x10000, 0}, Row{110345, -110345, 0}, Row{0, 44138, -44138}));
  EXPECT_THAT(XYZToLabMatrix().offsets.fixed, ElementsAre(0, 0x808080, 0x808080));
  EXPECT_THAT(LabToXYZMatrix().matrix.fixed,
              ElementsAre(Row{32640, 19386, 0}, Row{32640, 0, 0}, Row{32640, 0, -48464}));
  // A neutral a* of 0x808080 adds 0x808080 * 19386 / 65536 = 2491139, which the first offset takes
  // away again. The third offset does the same for b*, so neutral colours reach the same position
  // in all three curves.
  EXPECT_THAT(LabToXYZMatrix().offsets.fixed, ElementsAre(-2491139, 0, 0x5F0707));
  // No ratio can be formed with a Y of 0, and the matrix then changes nothing.
  EXPECT_TRUE(WhiteScalingMatrix({1, 0, 1}, kFixedD50).IsNOP());
}

}  // namespace
}  // namespace lumivane::cmm
