/*
 * Checks the node that applies a one-dimensional table, or a formula for floats, to one channel
 * and passes the others through. The tables have entries at 0 to 4096, and the fixture's Curve
 * links each new node behind the one given last, so Convert can run a short chain from its head.
 * The first half covers conversion in the 12-bit, 24-bit and float encodings, including inputs
 * beyond both ends. The rest covers what the node reports about itself and when Collapsed may drop
 * it from a chain.
 */
#include "cmm/conversion/matrices/matrix.h"
#include "tests/cmm/conversion/node_fixture.h"

namespace lumivane::cmm {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

using CurveNode = NodeTest;

TEST_F(CurveNode, MinTruncatesAndMaxInterpolatesItsOwnChannel) {
  const auto* curve =
      Curve(1, TableOf([](int i) { return i == 0 ? 10001 : i * 4000 + 4095; }), nullptr);
  // Entry 1024 is 4100095, which is 1000.99 in 12 bits and is cut to 1000.
  EXPECT_THAT(Convert<CMMMinBits>(curve, {5, 1024, 6}), ElementsAre(5, 1000, 6));
  EXPECT_THAT(Convert<CMMMaxBits>(curve, {5, 0, 6}), ElementsAre(5, 10001, 6));
  // Halfway between entries 0 and 1, 10001 and 8095, lies 9048. The next input is 1/4096 past
  // entry 2, so 12095 + 0.98 rounds to 12096.
  EXPECT_THAT(Convert<CMMMaxBits>(curve, {5, 0x800}), ElementsAre(5, 9048));
  EXPECT_THAT(Convert<CMMMaxBits>(curve, {5, 0x2001}), ElementsAre(5, 12096));
  for (const int32_t top : {kMaxOne, INT32_MAX}) {
    EXPECT_THAT(Convert<CMMMaxBits>(curve, {5, top}), ElementsAre(5, 16388095));
  }
}

// A curve's result is held to 1 unless a matrix follows that may bring it back into range. Other
// curves in between, such as the one on channel 1 here, do not hide that matrix.
TEST_F(CurveNode, OnlyAMatrixReceivesValuesAboveOne) {
  CMMConvLut* doubling = Curve(0, TableOf([](int i) { return i * 8192; }), nullptr);
  CMMConvLut* other = Curve(1, Gamma(2), doubling);
  EXPECT_THAT(Convert<CMMMaxBits>(doubling, {0xC00000, 0, 0}), ElementsAre(kMaxOne, 0, 0));
  EXPECT_THAT(Convert<CMMMinBits>(doubling, {0xC00, 0, 0}), ElementsAre(0x1000, 0, 0));

  CMMMatrix halving;
  halving.matrix.fixed[0][0] = 0x8000;
  halving.MakeMatrixConv(memory_, other);
  // 0.75 doubled is 1.5, and halved again 0.75. Cut at 1 before the matrix, it would end as
  // 0x800000.
  EXPECT_THAT(Convert<CMMMaxBits>(doubling, {0xC00000, 0, 0}), ElementsAre(0xC00000, 0, 0));
}

TEST_F(CurveNode, SampledFloatsAreMirroredAndExtrapolated) {
  const auto* square = Curve(0, TableOf([](int i) { return i * i; }), nullptr);
  const auto at = [&](float x) { return Convert<CMMFloatBits>(square, {x})[0]; };
  EXPECT_EQ(at(1), 1);
  EXPECT_EQ(at(-0.25F), -0.0625F);
  // Past 1 the curve goes on along its last slope, here about 2, so 1.5 gives 1 + 0.5 * 2 and not
  // the 2.25 of a true square.
  EXPECT_NEAR(at(1.5F), 2, 1e-3);
  EXPECT_TRUE(std::isnan(at(NAN)));
}

TEST_F(CurveNode, FloatsBelowZeroAreMirroredThroughTheValueAtZero) {
  const auto* falling = Curve(0, TableOf([](int i) { return kMaxOne - i * 4096; }), nullptr);
  const auto* raised = Curve(0, TableOf([](int i) { return kMaxOne / 4 + i * 3072; }), nullptr);
  const struct {
    const CMMConvLut* curve;
    float input, output;
  } cases[] = {
      {falling, -0.0F, 1},     {falling, -1e-6F, 1},     {falling, -0.25F, 1.25F},
      {raised, -1e-6F, 0.25F}, {raised, -0.5F, -0.125F},
  };
  for (const auto& [curve, input, output] : cases) {
    EXPECT_NEAR(Convert<CMMFloatBits>(curve, {input})[0], output, 1e-5) << input;
  }
}

TEST_F(CurveNode, ParametricFloatsFollowTheirFunctionType) {
  const struct {
    int32_t type;
    float gamma, input, output;
  } cases[] = {
      {0, 2, -3, -9},         {1, 2, 0.125F, 0},         {1, 2, -1, -2.25F},
      {1, 2, NAN, 0},         {2, 2, -0.125F, 0.5F},     {2, 2, -0.5F, 0.25F},
      {2, 2, 1, 2.75F},       {3, 2, 0.0625F, 0.03125F}, {3, 2, 0.125F, 0.0625F},
      {3, 2.5F, 0.125F, 0},   {4, 2, 0.0625F, 4.03125F}, {4, 2, 1, 5.25F},
      {5, 2, -0.75F, -0.75F},
  };
  for (const auto& [type, gamma, input, output] : cases) {
    // After gamma come a = 2, b = -0.5, c = 0.5, d = 0.125, e = 3 and f = 4. Type 4 at 1 gives (2
    // - 0.5)^2 + 3 = 5.25, and below d it gives 0.5x + 4. A negative base, as for type 3 with
    // gamma 2.5, counts as 0.
    const CMMFloatLutInfo info = {
        CMMFloatLutKind::kParametric, type, nullptr, gamma, 2, -0.5F, 0.5F, 0.125F, 3, 4};
    const CMMConvLut curve(0, Gamma(2), info, nullptr);
    EXPECT_EQ(Convert<CMMFloatBits>(&curve, {input})[0], output) << type << " at " << input;
  }
}

TEST_F(CurveNode, DescribesOnlyAParametricCurve) {
  const CMMConvLut formula(
      2, Gamma(2), {CMMFloatLutKind::kParametric, 4, nullptr, 1, 2, 3, 4, 5, 6, 7}, nullptr);
  PXColorTransformParametricConversion record = {};
  formula.GetParametricConversionData(&record);
  EXPECT_EQ(record.kind, 4U);
  // The channel, 2, comes first and the seven parameters follow; the function type goes into kind.
  EXPECT_THAT(record.values.curve, testing::FieldsAre(2, 1, 2, 3, 4, 5, 6, 7));
  EXPECT_EQ(formula.GetTransformType(), 2U);

  const auto* sampled = Curve(0, Gamma(2), nullptr);
  sampled->GetParametricConversionData(&record);
  EXPECT_EQ(record.kind, 0xFFFFFFFF);
  EXPECT_EQ(sampled->GetTransformType(), 4U);
}

TEST_F(CurveNode, AnIdentityIsANOPWhateverItsEnds) {
  for (const int changed : {0, 1, 2, 4094, 4095, 4096}) {
    const auto table = TableOf([&](int i) { return i == changed ? 7 : i * 4096; });
    // Two entries at each end may differ, but a change at 2 or 4094 makes the curve count.
    EXPECT_EQ(Curve(0, table, nullptr)->IsNOP(), changed != 2 && changed != 4094) << changed;
  }
}

TEST_F(CurveNode, CancelsWithItsInverseAcrossOtherChannels) {
  CMMConvLut* head = Curve(1, Gamma(2.2), nullptr);
  CMMConvLut* middle = Curve(0, Gamma(2.2), head);
  InverseGamma(1, 2.2, middle);
  EXPECT_THAT(Collapsed(head), ElementsAre(middle));

  head = InverseGamma(0, 2.2, nullptr);
  Curve(0, Gamma(2.2), head);
  EXPECT_THAT(Collapsed(head), IsEmpty());

  // Falling twice is the identity. An error of 1 in 2^24 is let pass, and an error of 2 keeps both
  // nodes.
  for (const int error : {1, 2}) {
    const auto falling = [](int i) { return kMaxOne - i * 4096; };
    head = Curve(0, TableOf([&](int i) { return falling(i) + (i == 99 ? error : 0); }), nullptr);
    Curve(0, TableOf(falling), head);
    EXPECT_EQ(Collapsed(head).size(), error == 1 ? 0U : 2U);
  }
}

TEST_F(CurveNode, GoesWhenAMatrixIgnoresItsChannel) {
  CMMConvLut* ignored = Curve(0, Gamma(2), nullptr);
  CMMConvLut* read = Curve(1, Gamma(2), ignored);
  CMMMatrix luminance;
  // The matrix reads channel 1 alone, so the curves on channels 0 and 3 have no effect and go.
  luminance.matrix.fixed[0][1] = 0x20000;
  CMMConvNode* matrix = luminance.MakeMatrixConv(memory_, Curve(3, Gamma(2), read));
  EXPECT_THAT(Collapsed(ignored), ElementsAre(read, matrix));
}

TEST_F(CurveNode, FirstMaxIsWhereTheLastRunOfOnesBegins) {
  const std::pair<int, int32_t> cases[] = {{3000, 3000 * 4096}, {4097, kMaxOne}, {0, kMaxOne}};
  for (const auto& example : cases) {
    // The lone 1 at entry 5 must not count as the start. With no run at the end, or with a table
    // of nothing but ones, the answer is kMaxOne.
    const auto table = TableOf([&](int i) { return i >= example.first || i == 5 ? kMaxOne : i; });
    EXPECT_EQ(CMMConvInvLut(0, table, table, {}, nullptr).GetFirstMax(), example.second);
  }
}

}  // namespace
}  // namespace lumivane::cmm
