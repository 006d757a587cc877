/*
 * Checks the 3x4 matrix node in its fixed and float forms, and the single nodes that replace whole
 * chains of curves and matrices. The fixture builds matrices from colorants or from random terms,
 * and chains from a source's curves and matrix to a destination's inverses. Results are compared
 * with the full formula, with the uncollapsed chain or with a more precise encoding. Collapsed
 * changes the chain it is given, so a test that needs both forms builds the chain twice.
 */
#include "cmm/conversion/device/device_nodes.h"
#include "cmm/conversion/matrices/gamut_node.h"
#include "cmm/conversion/matrices/rgb_to_rgb.h"
#include "tests/cmm/conversion/node_fixture.h"
#include "tests/support/status_of.h"

namespace lumivane::cmm {
namespace {

using testing::Each;
using testing::ElementsAre;
using testing::FloatNear;

// Rows are red, green and blue.
constexpr Matrix3 kNarrow = {{{14289 / 32768.0, 0.2225, 0.0139},
                              {12621 / 32768.0, 0.7169, 0.0971},
                              {4688 / 32768.0, 0.0606, 0.7141}}};
constexpr Matrix3 kWide = {{{0.7977, 0.2880, 0}, {0.1352, 0.7119, 0}, {0.0313, 0.0001, 0.8249}}};
constexpr FixedColor kWhite = {kMaxOne, kMaxOne, kMaxOne};

class MatrixNode : public NodeTest {
 protected:
  CMMColorants Colorants(const Matrix3& primaries) {
    CMMColorants colorants;
    for (size_t i = 0; i < colorants.size(); ++i) {
      const uint8_t zeros[20] = {'X', 'Y', 'Z', ' '};
      colorants[i] = NewIn<CMMXYZTag>(memory_, 0, MakeRawData(zeros, memory_));
      // The tag starts as a signature with zeros, and SetXYZ then fills in one colorant.
      colorants[i]->SetXYZ(primaries[i]);
    }
    return colorants;
  }

  // `terms` shows three rows of three coefficients and an offset; a dot is 0.
  CMMMatrix RandomMatrix(std::string_view terms, int32_t limit) {
    CMM3x4Type numbers;
    for (size_t row = 0; row < 3; ++row) {
      for (size_t column = 0; column < 4; ++column) {
        // Setting the lowest bit keeps a shown term from being 0, which would change the shape.
        // The index steps by 5, for four terms and a space.
        if (terms[row * 5 + column] != '.')
          numbers.fixed[row][column] = Random(-limit / 2, limit) | 1;
        numbers.real[row][column] = static_cast<float>(numbers.fixed[row][column]) / 65536;
      }
    }
    return CMMMatrix(numbers);
  }

  // Works out each row independently of the kernel and demands the exact result. The sum is
  // rounded first and the offset, given in 2^24 units, is rounded separately and then added, so
  // the order of these steps matters.
  template <class Buffer>
  void ExpectFullFormula(const CMMConvMatrix& node) {
    const std::vector<int32_t> color = {Random(0, Buffer::kOne), Random(0, Buffer::kOne),
                                        Random(0, Buffer::kOne)};
    const auto result = Convert<Buffer>(&node, color);
    for (size_t row = 0; row < 3; ++row) {
      // A coefficient near INT32_MAX times a colour of 2^24 needs about 55 bits, more than a
      // double holds.
      long double sum = 0;
      for (size_t k = 0; k < 3; ++k)
        sum += node.Matrix().matrix.fixed[row][k] / 65536.0L * color[k];
      sum = std::floor(sum + 0.5L);
      // The rows for a* and b* draw results towards 0 by 24, and what lies within 24 becomes 0.
      // This comes before the offset, so it works around neutral.
      if (node.Shape() == MatrixShape::kXYZToLab && row > 0)
        sum = sum > 24 ? sum - 24 : sum < -24 ? sum + 24 : 0;
      sum += std::floor(node.Matrix().offsets.fixed[row] / 16777216.0L * Buffer::kOne + 0.5L);
      ASSERT_EQ(result[row], std::clamp<long double>(sum, 0, Buffer::kOne));
    }
  }

  // The inverse matrix and curves of a destination profile.
  void Destination(const Matrix3& primaries, const Vector3& gammas, CMMConvNode* tail) {
    tail = CMMInvMatrix(Colorants(primaries), kWhite).MakeInvMatrixConv(memory_, tail);
    for (uint32_t i = 0; i < 3; ++i) tail = InverseGamma(i, gammas[i], tail);
  }

  // Makes eight nodes: three curves, the source's matrix, the inverse matrix and three inverse
  // curves.
  CMMConvNode* RGBChain(const CMMMatrix& source, const Matrix3& destination,
                        const Vector3& gammas) {
    CMMConvNode* head = Curve(0, Gamma(2.2), nullptr);
    CMMConvNode* curves = Curve(2, Gamma(2.2), Curve(1, Gamma(2.2), head));
    Destination(destination, gammas, source.MakeMatrixConv(memory_, curves));
    return head;
  }
  CMMConvNode* WideToNarrow(const Vector3& gammas) {
    return RGBChain(CMMMatrix(Colorants(kWide)), kNarrow, gammas);
  }

  CMMConvNode* GrayChain(const Vector3& gammas) {
    CMMMatrix gray;
    // Gray reaches XYZ as a multiple of the white. The fixed form holds half of it, 31595 / 65536
    // for an X of 0.9642, while the float form holds it whole.
    gray.matrix = {{{{31595}, {32768}, {27030}}}, {{{0.9642F}, {1}, {0.8249F}}}};
    CMMConvNode* head = Curve(0, Gamma(2.2), nullptr);
    Destination(kWide, gammas, gray.MakeMatrixConv(memory_, head));
    return head;
  }

  CMM8Bits Noise() {
    CMM8Bits buffer;
    for (uint32_t& word : buffer.words) word = random_();
    return buffer;
  }
};

TEST_F(MatrixNode, ColorantsAreHalvedAndNormalisedOnlyInTheFixedForm) {
  const CMMMatrix matrix(Colorants(kNarrow));
  // In the fixed form 1 is halved to 0x8000, and the row is adjusted so that its sum is 31595, or
  // 0x7B6B, the X of white. Unadjusted, 14289 + 12621 + 4688 would be 31598.
  EXPECT_THAT(matrix.matrix.fixed[0], ElementsAre(14287, 12620, 4688));
  EXPECT_EQ(matrix.matrix.real[0][0], 14289 / 32768.0F);
  EXPECT_THAT(
      Convert<CMMMaxBits>(matrix.MakeMatrixConv(memory_, nullptr), {kMaxOne, kMaxOne, kMaxOne}),
      ElementsAre(0x7B6B00, 0x800000, 0x699600));
}

TEST_F(MatrixNode, AnInverseIsRaisedUntilWhiteReachesItsLimits) {
  // A quarter of white is converted, so that green, raised to twice its size, stays below the
  // clip: 2 / 4 is 0x800000. Red's limit is below 1 and does not lower it, so it gives 1 / 4. The
  // float form is not raised.
  const auto* node = CMMInvMatrix(Colorants(kNarrow), {0x400000, 0x2000000, kMaxOne})
                         .MakeInvMatrixConv(memory_, nullptr);
  const auto quarter = Convert<CMMMaxBits>(node, {0x7B6B00 / 4, 0x800000 / 4, 0x699600 / 4});
  EXPECT_NEAR(quarter[0], 0x400000, 64);
  EXPECT_NEAR(quarter[1], 0x800000, 128);
  EXPECT_THAT(Convert<CMMFloatBits>(node, {0.9642F, 1, 0.8249F}), Each(FloatNear(1, 1e-3)));
}

TEST_F(MatrixNode, OddColorantsFailOrConvertWithinRange) {
  // Zero colorants, and then two equal ones, have no inverse and must fail with -170.
  EXPECT_EQ(STATUS_OF(CMMInvMatrix(Colorants({}), kWhite)), -170);
  EXPECT_EQ(STATUS_OF(CMMInvMatrix(Colorants({kWide[0], kWide[0], kWide[2]}), kWhite)), -170);

  const double values[] = {0, 1 / 65536.0, 2 / 65536.0, 1, -1, 32767, -32767, -32768};
  const auto odd = [&] {
    return Vector3{values[Random(0, 7)], values[Random(0, 7)], values[Random(0, 7)]};
  };
  // Extreme colorants may fail with -170 in any round. Where an inverse exists, the product must
  // still obey the full formula, clamped at both ends.
  for (int round = 0; round < 2000; ++round) {
    const CMStatus status = Guarded([&] {
      const CMMMatrix source(Colorants({odd(), odd(), odd()}));
      const CMMInvMatrix inverse(Colorants({odd(), odd(), odd()}), kWhite);
      const auto* node = CMMRGBToRGBMatrix(source, inverse).MakeMatrixConv(memory_, nullptr);
      ExpectFullFormula<CMMMaxBits>(dynamic_cast<const CMMConvMatrix&>(*node));
    });
    EXPECT_THAT(status, testing::AnyOf(0, -170));
  }
}

TEST_F(MatrixNode, EachShapeHasItsKernelWhichGivesTheFullFormula) {
  using enum MatrixShape;
  const std::pair<const char*, MatrixShape> cases[] = {
      {".... .... ....", kGrayToXYZ}, {"x... x... x...", kGrayToXYZ},
      {"x... .x.. ..x.", kDiagonal},  {"xxx. .... ....", kRow},
      {".x.. .... ....", kRow},       {"xx.x x... x.xx", kLabToXYZ},
      {".x.. xx.x .xxx", kXYZToLab},  {"x... ...x ...x", kGrayToLab},
      {"xxx. xxx. xxx.", kNoOffsets}, {"x..x .x.x ..xx", kGeneric},
      {"xxxx xxxx xxxx", kGeneric},
  };
  for (const auto& [terms, shape] : cases) {
    SCOPED_TRACE(terms);
    for (int round = 0; round < 200; ++round) {
      // The first 20 rounds use huge coefficients, which mostly hit the clamp. The rest stay at or
      // below 0.75, so that results inside the range are tested as well.
      const CMMMatrix matrix = RandomMatrix(terms, round < 20 ? INT32_MAX : 0xC000);
      const auto& node = dynamic_cast<CMMConvMatrix&>(*matrix.MakeMatrixConv(memory_, nullptr));
      ASSERT_EQ(node.Shape(), shape);
      ExpectFullFormula<CMMMinBits>(node);
      ExpectFullFormula<CMMMaxBits>(node);

      PXColorTransformParametricConversion record = {};
      node.GetParametricConversionData(&record);
      // Float results are not clipped, and the record describes the same coefficients and offsets
      // that the node applies.
      const auto result = Convert<CMMFloatBits>(&node, {-0.3F, 1.7F, 0.6F});
      for (size_t row = 0; row < 3; ++row) {
        const float* m = record.values.matrix[row];
        ASSERT_EQ(result[row], m[0] * -0.3F + m[1] * 1.7F + m[2] * 0.6F + m[3]);
      }
    }
  }
}

TEST_F(MatrixNode, NearlyNeutralLabBecomesNeutral) {
  CMM3x4Type numbers;
  numbers.fixed = {
      {{0, 0x10000, 0, 0}, {0x10000, -0x10000, 0, 0x8000}, {0, 0x10000, -0x10000, 0x8000}}};
  const auto* node = CMMMatrix(numbers).MakeMatrixConv(memory_, nullptr);
  // The differences are 24 and -24, so both become neutral, 0x800. In the next case 25 and -30
  // shrink to 1 and -6 around 0x800000.
  EXPECT_THAT(Convert<CMMMinBits>(node, {124, 100, 124}), ElementsAre(100, 0x800, 0x800));
  EXPECT_THAT(Convert<CMMMaxBits>(node, {125, 100, 130}), ElementsAre(100, 0x800001, 0x7FFFFA));
}

TEST_F(MatrixNode, TheGamutCheckFlagsWhatTheColorantsCannotMix) {
  const CMMConvMtxToGamut check(Colorants(kNarrow), nullptr);
  // The first word becomes the flag, 0 for a colour within reach and kMaxOne for one outside, and
  // the other two stay. 0x900000 is brighter than white, which has a Y of 0x800000.
  EXPECT_THAT(Convert<CMMMaxBits>(&check, {0x300000, 0x300000, 0x300000}),
              ElementsAre(0, 0x300000, 0x300000));
  EXPECT_EQ(Convert<CMMMaxBits>(&check, {0, 0x300000, 0})[0], kMaxOne);
  EXPECT_EQ(Convert<CMMMaxBits>(&check, {0x900000, 0x900000, 0x900000})[0], kMaxOne);
  EXPECT_EQ(STATUS_OF(Convert<CMMMinBits>(&check, {0, 0, 0})), -181);
}

TEST_F(MatrixNode, ChainsCollapseAsFarAsTheirResultsAllow) {
  const CMMMatrix narrow(Colorants(kNarrow));
  EXPECT_EQ(Collapsed(RGBChain(narrow, kNarrow, {2.2, 2.2, 2.2})).size(), 0U);
  // The matrices and the curves of red and blue cancel, which leaves the two unlike curves of
  // green.
  EXPECT_EQ(Collapsed(RGBChain(narrow, kNarrow, {2.2, 1.8, 2.2})).size(), 2U);
  // The two matrices merge, which makes seven nodes, and the inverse curve with gamma 1 does
  // nothing and goes. Without a full set of curves on both sides the rest cannot become one node.
  EXPECT_EQ(Collapsed(RGBChain(narrow, kWide, {2.2, 1, 2.2})).size(), 6U);

  CMMMatrix clipping = narrow;
  // A negative term can take Z below 0, where the first matrix would cut it off. A merged matrix
  // would skip that cut and give other colours, so all eight nodes stay.
  clipping.matrix.fixed[2][0] = -1;
  EXPECT_EQ(Collapsed(RGBChain(clipping, kWide, {2, 2, 2})).size(), 8U);

  CMMConvNode* head = RGBChain(narrow, kWide, {2, 2, 2});
  CMMConvNode* tail = head;
  while (tail->Next() != nullptr) tail = tail->Next();
  // The ninth node works on a fourth channel. The matrices still merge, but the rest can no longer
  // shrink to one node.
  Curve(3, Gamma(2), tail);
  EXPECT_EQ(Collapsed(head).size(), 8U);
}

TEST_F(MatrixNode, GrayIsCopiedWhenTheCurvesAgreeAndMultipliedOtherwise) {
  EXPECT_THAT(Collapsed(GrayChain({2.2, 2.2, 2.2})),
              ElementsAre(testing::WhenDynamicCastTo<CMMConvGrayToRGB*>(testing::NotNull())));

  // Blue is now 0.5^(2.2 / 1.1) = 0.25. The NANs show that a gray source's other two channels are
  // not read.
  const auto nodes = Collapsed(GrayChain({2.2, 2.2, 1.1}));
  ASSERT_EQ(nodes.size(), 5U);
  EXPECT_THAT(Convert<CMMFloatBits>(nodes[0], {0.5F, NAN, NAN}),
              ElementsAre(FloatNear(0.5, 1e-3), FloatNear(0.5, 1e-3), FloatNear(0.25, 1e-3)));
}

TEST_F(MatrixNode, TwoMatrixProfilesBecomeOneNodeWithTheSameResults) {
  const CMMConvNode* separate = WideToNarrow({2.4, 1.8, 2});
  const auto nodes = Collapsed(WideToNarrow({2.4, 1.8, 2}));
  ASSERT_EQ(nodes.size(), 1U);
  for (int round = 0; round < 300; ++round) {
    const std::vector<int32_t> color = {Random(0, kMaxOne), Random(0, kMaxOne), Random(0, kMaxOne)};
    const auto expected = Convert<CMMMaxBits>(separate, color);
    const auto max = Convert<CMMMaxBits>(nodes[0], color);
    const auto min =
        Convert<CMMMinBits>(nodes[0], {color[0] >> 12, color[1] >> 12, color[2] >> 12});
    for (size_t k = 0; k < 3; ++k) {
      if (expected[k] < kMaxOne / 4) continue;  // where the curves are steep, rounding shows
      EXPECT_NEAR(max[k], expected[k], 4096);
      EXPECT_NEAR(min[k], expected[k] >> 12, 24);
    }
  }

  std::vector<PXColorTransformParametricConversion> records(nodes[0]->GetNofSubNodes());
  nodes[0]->GetParametricConversionData(records.data());
  // Three curves, the matrix and three curves. The curves are sampled, so just the record in the
  // middle has a kind.
  ASSERT_EQ(records.size(), 7U);
  for (size_t i = 0; i < records.size(); ++i)
    EXPECT_EQ(records[i].kind, i == 3 ? FourCC("mtrx") : ~0U);
  EXPECT_EQ(nodes[0]->GetTransformType(), 6U);
  delete nodes[0];
}

TEST_F(MatrixNode, EightBitKernelsAgreeWithSixteenBitsAndStopAtTheCount) {
  // An odd count leaves a remainder for a kernel that takes several pixels at a time.
  constexpr uint32_t kCount = 1001;
  for (const Vector3& gammas : {Vector3{1.1, 1.1, 1.1}, Vector3{1.1, 1.2, 0.9}}) {
    for (const bool vectorUnit : {false, true}) {
      CMMConvNode* node = Collapsed(WideToNarrow(gammas))[0];
      const CMM8Bits input = Noise();
      CMM8Bits output = input;
      CMMBitmapParams job = {.runtime = {.vectorUnit = vectorUnit}};
      node->Convert(output, &job.runtime, 2, kCount);
      for (uint32_t i = 0; i < kChunkWords; ++i) {
        // With a stride of 2 the odd words are gaps, and words from 2 * kCount on lie past the
        // count, so neither may change.
        if (i % 2 == 1 || i >= 2 * kCount) {
          ASSERT_EQ(output.words[i], input.words[i]);
          continue;
        }
        const auto channel = [&](int k) -> int32_t {
          // Multiplying by 0x10101 repeats the byte three times, so 0xFF becomes 0xFFFFFF.
          return (input.words[i] >> 8 * k & 0xFF) * 0x10101;
        };
        const auto exact = Convert<CMMMaxBits>(node, {channel(0), channel(1), channel(2)});
        for (int k = 0; k < 3; ++k)
          ASSERT_NEAR(output.words[i] >> 8 * k & 0xFF, exact[k] * 255.0 / kMaxOne, 0.9);
      }
      node->RuntimeAdjust(&job);
      // The vector unit takes a single output table, so the node turns it off when the output
      // curves differ. The conversion above ran before that and had to be right either way.
      EXPECT_EQ(job.runtime.vectorUnit, vectorUnit && gammas[0] == gammas[1]);
    }
  }
}

TEST_F(MatrixNode, TheVectorKernelEqualsItsPortableForm) {
  const CMMRef<CMMTable> input = Gamma(2.2);
  // Random entries make neighbours differ widely, so an index off by one shows.
  const CMMRef<CMMTable> output = TableOf([&](int) { return Random(0, kMaxOne); });
  for (const int32_t limit : {0x8000, 0x20000, 0x100000, INT32_MAX}) {
    const VectorTables tables(input->Curve(), RandomMatrix("xxx. xxx. xxx.", limit).matrix,
                              output->Curve());
    for (const uint32_t count : {0U, 1U, 7U, kChunkWords / 2}) {
      CMM8Bits vector = Noise();
      CMM8Bits portable = vector;
      vCMMVectorConvert8BitRGBToRGB(tables, vector.words, count);
      PortableConvert8BitRGBToRGB(tables, portable.words, count);
      // The whole buffers are compared, so words past the count must match too, including for a
      // count of 0.
      ASSERT_TRUE(std::ranges::equal(vector.words, portable.words)) << limit << ", " << count;
    }
  }
}

}  // namespace
}  // namespace lumivane::cmm
