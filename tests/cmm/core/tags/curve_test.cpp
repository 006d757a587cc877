/*
 * Checks that a curve tag, given as bytes, becomes the right lookup tables and, where it has one,
 * the right formula. Tag() parses the bytes; MakeLutTable and MakeInvLutTable then give integer
 * entries from 0 to kCurveOne and can fill a CMMFloatLutInfo. Parametric() works the formulas out
 * independently and Described() feeds a CMMFloatLutInfo through it, so tables and formulas meet
 * the same reference. Entry i stands for the input i / 4096, with white at 4096.
 */
#include <cmath>

#include "tests/cmm/core/model_fixture.h"

namespace lumivane::cmm {
namespace {

using namespace icc;
using enum CMMLutRangeMapping;

class Curves : public ModelFixture {
 protected:
  CMMCurveTag& Tag(const Bytes& bytes) { return Parse<CMMCurveTag>(kCMTagRedCurve, bytes); }
  CMMCurveEntries Entries(const Bytes& bytes, CMMLutRangeMapping mapping = kOrdinary) {
    return Tag(bytes).MakeLutTable(nullptr, memory_, mapping)->Curve().entries;
  }
  CMMFloatLutInfo Info(const Bytes& bytes) {
    CMMFloatLutInfo info;
    Tag(bytes).MakeLutTable(&info, memory_);
    return info;
  }
};

// The five functions as the ICC defines them.
double Parametric(int type, Values p, double x) {
  // Parameters that a type lacks become 0, so type 1 adds a c of 0 and type 3 an e and an f of 0.
  p.resize(7);
  const double g = p[0], a = p[1], b = p[2], c = p[3], d = p[4], e = p[5], f = p[6];
  const double power = std::pow(std::max(a * x + b, 0.0), g);
  if (type == 0) return std::pow(x, g);
  if (type <= 2) return (x >= -b / a ? power : 0) + c;
  return x >= d ? power + e : c * x + f;
}

double Described(const CMMFloatLutInfo& i, double x) {
  return Parametric(i.functionType, {i.gamma, i.a, i.b, i.c, i.d, i.e, i.f}, x);
}

TEST_F(Curves, ParametricCurvesAndTheirInversesFollowTheFormulas) {
  const std::pair<int, Values> cases[] = {
      {0, {2.25}},
      {1, {2.25, 1.125, -0.125}},
      {2, {2.25, 1.0625, -0.125, 0.125}},
      {2, {1.5, 0.875, 0, 0.125}},  // black lies just on the threshold
      {3, {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045}},
      {4, {2, 0.75, 0.125, 0.25, 0.5, 0.0625, 0.1875}},
  };
  for (auto [type, parameters] : cases) {
    SCOPED_TRACE(type);
    // The tag stores fixed-point numbers, so the reference is rounded the same way; otherwise a
    // value such as 1 / 1.055 would differ between the two.
    for (double& value : parameters) value = FixedToDouble(DoubleToFixed(value));
    const Bytes bytes = ParametricCurveTag(type, parameters);
    const CMMFloatLutInfo info = Info(bytes);
    CMMFloatLutInfo inverseInfo;
    CMMRef<CMMTable> forward;
    const auto inverse = Tag(bytes).MakeInvLutTable(&inverseInfo, memory_, &forward);
    const double black = Parametric(type, parameters, 0);
    const double white = Parametric(type, parameters, 1);

    for (int i = 0; i < kCurveEntries; i += 2) {
      const double x = i / 4096.0;
      const double y = Parametric(type, parameters, x);
      ASSERT_NEAR(forward->Curve().entries[i], y * kCurveOne, 0.51) << i;
      ASSERT_NEAR(Described(info, x), y, 1e-6) << i;
      // A flat start gives black for many inputs, and nothing lies beyond black or white, so only
      // values strictly between them have one answer. For type 4 here that is from 0.1875 to
      // 0.828125. The answer is judged by putting it back through the formula.
      if (x <= black || x >= white) continue;
      const double found = static_cast<double>(inverse->Curve().entries[i]) / kCurveOne;
      ASSERT_NEAR(Parametric(type, parameters, found), x, 2e-5) << i;
      ASSERT_NEAR(Parametric(type, parameters, Described(inverseInfo, x)), x, 2e-5) << i;
    }
  }
}

TEST_F(Curves, AbsurdParametersStayInRange) {
  // A negative gamma makes the power infinite at 0, and an a of 0 leaves the threshold -b / a
  // undefined; the tables must hold values in range all the same.
  const std::pair<int, Values> cases[] = {
      {0, {-2}},
      {0, {0}},
      {1, {2.2, 0, 0}},
      {1, {-3, -1, 0}},
      {2, {0.5, -1, 1, -9}},
      {4, {32000, 32000, 1, -5, 0.5, -32000, 9}},
  };
  const auto inRange = testing::Each(testing::AllOf(testing::Ge(0), testing::Le(kCurveOne)));
  for (const auto& [type, parameters] : cases) {
    CMMFloatLutInfo info;
    CMMRef<CMMTable> forward;
    const auto inverse =
        Tag(ParametricCurveTag(type, parameters)).MakeInvLutTable(&info, memory_, &forward);
    EXPECT_THAT(forward->Curve().entries, inRange);
    EXPECT_THAT(inverse->Curve().entries, inRange);
  }
}

TEST_F(Curves, StraightLinesAreExactAndTheirOwnInverses) {
  const std::pair<Bytes, bool> lines[] = {
      {IdentityCurveTag(), false},
      {GammaCurveTag(1), false},
      {SampledCurveTag([](double x) { return x; }, 2), false},
      {SampledCurveTag([](double x) { return 1 - x; }, 2), true},
  };
  for (const auto& [bytes, falling] : lines) {
    CMMRef<CMMTable> forward;
    const auto inverse = Tag(bytes).MakeInvLutTable(nullptr, memory_, &forward);
    for (int i = 0; i < kCurveEntries; ++i) {
      const int expected = (falling ? 4096 - i : i) * 4096;
      // Falling segments are rounded towards their start, which makes their ends gentle.
      if (falling && (i == 1 || i == 4095)) continue;
      // The bool serves as the tolerance: rising lines must be exact, falling ones may be off by
      // 1. At i = 1024 that means 4194304 for the first, and 12582912 give or take 1 for the
      // second.
      ASSERT_NEAR(forward->Curve().entries[i], expected, falling) << i;
      ASSERT_NEAR(inverse->Curve().entries[i], expected, falling) << i;
    }
  }
}

TEST_F(Curves, EndsAndTheLabNeutralAreFlattened) {
  const CMMCurveEntries gamma = Entries(GammaCurveTag(1.5));
  // The power alone would give 2^24 / 2^18 = 64 here, so the 0 shows the flattening.
  EXPECT_EQ(gamma[1], 0);
  EXPECT_LT(gamma[4095], gamma[4096]);  // too steep there

  const CMMCurveEntries chroma = Entries(IdentityCurveTag(), kLegacyLab);
  // Entries 2055 and 2057 both take the value of the neutral, 2056. Past it the entries lag one
  // step behind, as 2058 and 4095 show, while white keeps its place.
  const std::pair<int, int> sources[] = {{2054, 2054}, {2055, 2056}, {2057, 2056},
                                         {2058, 2057}, {4095, 4094}, {4096, 4096}};
  for (const auto& [entry, source] : sources) EXPECT_EQ(chroma[entry], source * 4096);
}

TEST_F(Curves, OnlyLongEnoughSRGBSamplesBecomeAFormula) {
  const CMMFloatLutInfo formula = Info(SampledCurveTag(SRGBToLinear, 128));
  EXPECT_EQ(formula.functionType, 3);
  EXPECT_NEAR(Described(formula, 0.5), SRGBToLinear(0.5), 1e-6);

  // One sample too few, or values 0.05 % too low, keep a curve sampled. The lowered one is off by
  // about 0.0001 at 0.5, which the tolerance below allows for.
  const auto nearly = [](double x) { return SRGBToLinear(x) * 0.9995; };
  for (const Bytes& bytes : {SampledCurveTag(SRGBToLinear, 127), SampledCurveTag(nearly, 1024)}) {
    const CMMFloatLutInfo sampled = Info(bytes);
    ASSERT_EQ(sampled.kind, CMMFloatLutKind::kSampled);
    EXPECT_NEAR(sampled.floatTable->Float32Data()[2048], SRGBToLinear(0.5), 2e-4);
  }
}

TEST_F(Curves, GammasNearOnePointEightShareOneStaticTable) {
  const auto table = [&](const Bytes& bytes, CMMLutRangeMapping mapping = kOrdinary) {
    return Tag(bytes).MakeLutTable(nullptr, memory_, mapping);
  };
  // Gammas are stored in steps of 1/256. 460 and 461 steps are about 1.797 and 1.801 and share the
  // table of exactly 1.8, while 462 steps are about 1.805 and get a table of their own.
  const auto shared = table(GammaCurveTag(460 / 256.0));
  EXPECT_EQ(shared->AddRef(), 0);
  EXPECT_EQ(shared->Curve().entries[2048], std::lround(std::pow(0.5, 1.8) * kCurveOne));
  EXPECT_EQ(shared->Curve().entries[4095], kCurveOne);
  EXPECT_EQ(table(GammaCurveTag(461 / 256.0)), shared);
  EXPECT_EQ(table(ParametricCurveTag(0, {1.8}), kLegacyLab), shared);
  EXPECT_NE(table(GammaCurveTag(462 / 256.0)), shared);
  EXPECT_NE(table(GammaCurveTag(461 / 256.0), kLegacyLab), shared);

  CMMFloatLutInfo info;
  const auto inverse = Tag(GammaCurveTag(1.8)).MakeInvLutTable(&info, memory_, nullptr);
  EXPECT_NEAR(inverse->Curve().entries[2048], std::pow(0.5, 1 / 1.8) * kCurveOne, 2);
  EXPECT_FLOAT_EQ(info.gamma, 1 / 1.8);
}

TEST_F(Curves, EqualNeighboursShareTheirTables) {
  CMMRGBCurves curves;
  curves.SetRGBCurves(
      {&Tag(GammaCurveTag(2)), &Tag(GammaCurveTag(2)), &Tag(ParametricCurveTag(0, {2}))});
  CMMRef<CMMTable> forward[3], inverse[3];
  CMMFloatLutInfo info[3];
  for (int i = 0; i < 3; ++i)
    inverse[i] = curves.MakeInvLutTable(&info[i], memory_, i, &forward[i]);
  EXPECT_EQ(inverse[1], inverse[0]);
  EXPECT_EQ(forward[1], forward[0]);
  EXPECT_EQ(info[1].gamma, 0.5);
  // The third curve is the same function in another kind of tag, and that is enough to keep it
  // from sharing.
  EXPECT_NE(inverse[2], inverse[1]);
}

TEST_F(Curves, AFunctionIsHeldInRangeAndGetsItsLookups) {
  // The NaN at 0 must end up as 0, like the results that fall below the range.
  const auto steep = [](float x, void*) { return x == 0 ? NAN : 2 * x - 0.5F; };
  const auto function = Ref<PXFunction>::Adopt(PXFunctionNew(steep, nullptr, nullptr));
  const auto table = MakeCounted<CMMTable>(memory_, function.get(), memory_);
  const CMMCurveBlock& block = table->Curve();
  for (int byte = 0; byte < 256; ++byte) {
    const double expected = std::clamp(2 * byte / 255.0 - 0.5, 0.0, 1.0);
    ASSERT_NEAR(block.byteToMin[byte], expected * 4096, 1.01) << byte;
    ASSERT_NEAR(block.byteToByte[byte], expected * 255, 1.5) << byte;
  }
  // An input of 0.5 gives 0.5 again, which is 127.5 in bytes and rounds up.
  EXPECT_EQ(block.minToByte[2048], 128);
  EXPECT_EQ(block.minToByte[4096], 255);
}

}  // namespace
}  // namespace lumivane::cmm
