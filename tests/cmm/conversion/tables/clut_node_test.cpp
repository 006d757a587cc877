/*
 * Holds the colour table nodes against a slow reference that does the same interpolation in
 * doubles on plain grid coordinates. TableNode fills tables, has MakeCLUTConv or MakeLookupConv
 * turn them into nodes, runs entries through these in three number formats and compares every word
 * with PlainTable's answer, or with the input where nothing may be written. The later tests use
 * small tables with results worked out by hand, which pin down rounding, the choice of cells,
 * samples out of range, refusals and NOPs without relying on the reference.
 */
#include "cmm/conversion/tables/clut_node.h"

#include <numeric>

#include "cmm/conversion/tables/clut_conv.h"
#include "cmm/conversion/tables/simplex.h"
#include "tests/cmm/conversion/node_fixture.h"
#include "tests/support/status_of.h"

namespace lumivane::cmm {
namespace {

// Names the arithmetic a test expects and, through RandomTable, the length of its table.
// MakeCLUTConv is never told of it, so a case must name the method that the builder picks by
// itself.
enum Method { kMultilinear, kSimplex, kNearest };
using Color = std::vector<int32_t>;

// Interpolation by the book: on coordinates and in doubles, which hold all these numbers exactly.
class PlainTable {
 public:
  // Positions within a cell come in steps of 1/32768 when 1.0 is kMaxOne, else of 1/4096. Results
  // are compared for equality, so these steps must be those of the kernels.
  PlainTable(const CLUT& clut, Method method, int32_t one)
      : clut_(clut), method_(method), one_(one), steps_(one == kMaxOne ? 32768 : 4096) {}

  // Splits each sample's grid position into cell and fraction, interpolates the 16-bit values
  // there and scales the result to `one_`. Samples must lie between 0 and `one_`: the cast cuts
  // towards 0, so a negative position would get a negative fraction.
  int32_t Output(const Color& color, uint32_t output) const {
    Color cell;
    std::vector<double> fractions;
    for (uint32_t input = 0; input < clut_.inputs; ++input) {
      const double exact = (clut_.points - 1.0) * color[input] / one_;
      // A lookup's position is already whole, which leaves fractions of 0 and makes Nested return
      // that one grid point. Otherwise rounding may carry into the next cell: on 17 points,
      // 0xFFFFFF at Max becomes exactly 16.
      const double position = method_ == kNearest ? Round(exact) : Round(exact * steps_) / steps_;
      cell.push_back(static_cast<int32_t>(position));
      fractions.push_back(position - cell.back());
    }
    const double value =
        method_ == kSimplex ? Simplex(cell, fractions, output) : Nested(cell, fractions, 0, output);
    // 65535 must come out as exactly 1.0. At Max, 65535 * 256 plus half of 511 is 16777215.5,
    // which rounds to 0x1000000; at Min, 65535 / 16 is 4095.94, which rounds to 4096.
    return static_cast<int32_t>(one_ == kMaxOne ? Round(value * 256 + std::floor(value / 128) / 2)
                                                : Round(value / 16));
  }

 private:
  static double Round(double value) { return std::floor(value + 0.5); }

  // Beyond the grid, where only a weight of 0 may look, there is nothing.
  double At(const Color& point, uint32_t output) const {
    size_t index = 0;
    for (const uint32_t coordinate : point) {
      if (coordinate >= clut_.points) return 0;
      // The first input varies slowest: on 17 points, (1, 2, 3) is 1 * 289 + 2 * 17 + 3 = 326.
      index = index * clut_.points + coordinate;
    }
    return clut_.table->UInt16Data()[index * clut_.outputs + output];
  }

  // Interpolates along the last input first and rounds after each step, so the order of the inputs
  // shows in the result. `point` is a copy, which lets each level move it without disturbing its
  // caller.
  double Nested(Color point, const std::vector<double>& fractions, size_t input,
                uint32_t output) const {
    if (input == point.size()) return At(point, output);
    const double low = Nested(point, fractions, input + 1, output);
    if (fractions[input] == 0) return low;
    ++point[input];
    return Round(std::lerp(low, Nested(point, fractions, input + 1, output), fractions[input]));
  }

  // Walks from the low corner of the cell to the far one, an input at a time from the largest
  // fraction down, and adds each change times its fraction. Fractions of 1/2, 1/4 and 1/8 thus
  // weigh the corners passed by 1/2, 1/4, 1/8 and 1/8. The order of equal fractions doesn't
  // matter, because the corner between them weighs 0.
  double Simplex(Color point, const std::vector<double>& fractions, uint32_t output) const {
    std::vector<size_t> order(point.size());
    std::iota(order.begin(), order.end(), 0);
    std::ranges::sort(order, [&](size_t a, size_t b) { return fractions[a] > fractions[b]; });
    double value = At(point, output);
    for (const size_t input : order) {
      const double before = At(point, output);
      // This can leave the grid only along an input whose fraction is 0. Those come last, so every
      // later step is multiplied by 0 too.
      ++point[input];
      value += fractions[input] * (At(point, output) - before);
    }
    return Round(value);
  }

  CLUT clut_;
  Method method_;
  int32_t one_;
  double steps_;
};

class TableNode : public NodeTest {
 protected:
  // Exactly as long as its method needs, so that the sanitizers see any read beyond.
  CLUT RandomTable(uint32_t inputs, uint32_t outputs, uint32_t points, Method method) {
    // A simplex may look at the far corner of a cell that starts at the last grid point. For 3
    // inputs on 17 points that is index 4912 + 289 + 17 + 1, so the table needs 4913 + 289 + 17 +
    // 1 = 5220 points.
    size_t values = 0;
    for (uint32_t power = method == kSimplex ? 0 : inputs; power <= inputs; ++power) {
      values += outputs * std::lround(std::pow(points, power));
    }
    auto table = MakeCounted<CMMTable>(memory_, 2 * values, memory_);
    // Drawing beyond both ends and clamping makes about one value in nine 0 and as many 65535, so
    // the extremes meet often.
    for (uint16_t& value : table->ItemsToFill<uint16_t>())
      value = std::clamp(Random(-9000, 75000), 0, 65535);
    return {points, inputs, outputs, table};
  }

  CLUT Table(uint32_t inputs, uint32_t outputs, uint32_t points, const Color& values) {
    // The size is in bytes, so `values` may hold at most 2048 numbers.
    auto table = MakeCounted<CMMTable>(memory_, 4096, memory_);
    std::ranges::copy(values, table->ItemsToFill<uint16_t>().begin());
    return {points, inputs, outputs, table};
  }

  // With the default source these tests get multilinear kernels, which do without the extra points
  // of a simplex.
  CMMConvCLUTBase* Node(const CLUT& clut, CMMColorSpaceType source = kPCSLabSpace,
                        bool compacted = false) {
    return MakeCLUTConv(clut, source, compacted, memory_, nullptr);
  }

  // First all 0 and all 1.0, then a mixture of ends, ties and noise.
  Color RandomColor(uint32_t number, uint32_t channels, int32_t one) {
    // Drawn once per colour, so that several channels can share it and give a simplex equal
    // fractions to order.
    const int32_t tie = Random(0, one);
    Color color(channels, number == 0 ? 0 : one);
    if (number < 2) return color;
    for (int32_t& sample : color) {
      const int32_t special[] = {0, one, one - 1, tie, tie};
      sample = Random(0, 2) == 0 ? special[Random(0, 4)] : Random(0, one);
    }
    return color;
  }

  template <class Buffer>
  void ExpectPlainResults(const CMMConvCLUTBase& node, Method method) {
    using Word = typename Buffer::Word;
    constexpr int32_t kOne = std::is_same_v<Buffer, CMMMinBits> ? 0x1000 : kMaxOne;
    // 1 / 0x1000000 for floats, which hold every multiple of it up to 1.0 exactly; the comparison
    // can therefore ask for equality.
    constexpr Word kUnit = Buffer::kOne / kOne;
    const PlainTable plain(node.Table(), method, kOne);
    // The spare word at the end of each entry shows whether a kernel writes past its channels.
    const uint32_t stride = node.GetMaxNofChannels() + 1;
    // With 15 inputs Nested visits up to 2^15 corners for each output, so few colours must do.
    const uint32_t count = node.Table().inputs > 8 ? 3 : 150;

    Buffer buffer = {};
    std::vector<Color> colors;
    // One entry more than is converted, to catch a kernel that runs on past `count`.
    for (uint32_t i = 0; i <= count; ++i) {
      colors.push_back(RandomColor(i, stride, kOne));
      for (uint32_t k = 0; k < stride; ++k) buffer.words[i * stride + k] = colors[i][k] * kUnit;
    }
    node.Convert(buffer, nullptr, stride, count);
    for (uint32_t i = 0; i <= count; ++i) {
      for (uint32_t k = 0; k < stride; ++k) {
        // Input channels beyond the outputs keep their samples: from 4 inputs to 3 outputs, word 3
        // stays as it was.
        const bool written = i < count && k < node.Table().outputs;
        ASSERT_EQ(buffer.words[i * stride + k],
                  (written ? plain.Output(colors[i], k) : colors[i][k]) * kUnit)
            << "1.0 is " << Buffer::kOne << ", word " << k << " of "
            << testing::PrintToString(colors[i]);
      }
    }
  }

  void ExpectPlainResults(const CMMConvCLUTBase* node, Method method) {
    const CLUT& clut = node->Table();
    SCOPED_TRACE(testing::Message()
                 << clut.inputs << " to " << clut.outputs << " on " << clut.points);
    ExpectPlainResults<CMMMinBits>(*node, method);
    ExpectPlainResults<CMMMaxBits>(*node, method);
    ExpectPlainResults<CMMFloatBits>(*node, method);
  }
};

TEST_F(TableNode, EveryInterpolatorAgreesWithAPlainOne) {
  // The rows also record which method the builder picks: RGB is multilinear on 3 points but a
  // simplex from 4, CMYK changes between 4 and 5, and Lab and 4CLR stay multilinear, even when
  // `compacted` is set.
  const struct {
    CMMColorSpaceType source;
    uint32_t inputs, points;
    Method method;
    bool compacted = false;
  } cases[] = {
      {kCMSpaceRGB, 3, 3, kMultilinear},      {kCMSpaceRGB, 3, 4, kSimplex},
      {kCMSpaceRGB, 3, 17, kSimplex},         {kCMSpaceRGB, 3, 17, kSimplex, true},
      {kCMSpaceRGB, 3, 33, kSimplex, true},   {kPCSLabSpace, 3, 17, kMultilinear, true},
      {kPCSLabSpace, 3, 1, kMultilinear},     {kCMSpaceCMYK, 4, 4, kMultilinear},
      {kCMSpaceCMYK, 4, 5, kSimplex},         {kCMSpaceCMYK, 4, 17, kSimplex},
      {kCMSpaceCMYK, 4, 17, kSimplex, true},  {FourCC("4CLR"), 4, 6, kMultilinear},
      {FourCC("GRAY"), 1, 255, kMultilinear}, {FourCC("2CLR"), 2, 7, kMultilinear},
      {FourCC("6CLR"), 6, 3, kMultilinear},   {FourCC("FCLR"), 15, 2, kMultilinear},
  };
  for (const auto& [source, inputs, points, method, compacted] : cases) {
    for (const uint32_t outputs : {1, 3, 4, 7}) {
      ExpectPlainResults(Node(RandomTable(inputs, outputs, points, method), source, compacted),
                         method);
    }
  }
}

// Entries just one word longer than the widest channel count, as the compact kernels demand.
TEST_F(TableNode, CompactFormsGiveWhatTheGeneralOnesGive) {
  const std::array<uint32_t, 2> shapes[] = {{3, 3}, {3, 4}, {4, 3}, {4, 4}};
  for (const auto& [inputs, outputs] : shapes) {
    const CMMColorSpaceType source = inputs == 3 ? kCMSpaceRGB : kCMSpaceCMYK;
    const CLUT clut = RandomTable(inputs, outputs, kCompactGridPoints, kSimplex);
    const CMMConvCLUTBase* compact = Node(clut, source, true);
    const CMMConvCLUTBase* general = Node(clut, source, false);
    const uint32_t stride = compact->GetMaxNofChannels() + 1;
    constexpr uint32_t kCount = 200;
    CMMMinBits minimum = {};
    CMMMaxBits maximum = {};
    for (uint32_t i = 0; i < kCount; ++i) {
      std::ranges::copy(RandomColor(i, stride, 0x1000), minimum.words + i * stride);
      std::ranges::copy(RandomColor(i, stride, kMaxOne), maximum.words + i * stride);
    }
    CMMFloatBits floats = {};
    std::ranges::transform(maximum.words, floats.words,
                           [](int32_t sample) { return static_cast<float>(sample) / kMaxOne; });
    // Takes the buffer by value, so both nodes start from the same entries. Whole arrays are
    // compared, which covers the spare words and everything behind the last entry.
    const auto expectSame = [&](auto buffer) {
      auto expected = buffer;
      compact->Convert(buffer, nullptr, stride, kCount);
      general->Convert(expected, nullptr, stride, kCount);
      EXPECT_TRUE(std::ranges::equal(buffer.words, expected.words))
          << inputs << " to " << outputs << ", 1.0 is " << decltype(buffer)::kOne;
    };
    expectSame(minimum);
    expectSame(maximum);
    expectSame(floats);
  }
}

TEST_F(TableNode, ALookupTakesTheNearestGridPointAndOutlivesItsSource) {
  const std::array<uint32_t, 3> shapes[] = {{3, 3, 17}, {3, 4, 17}, {4, 3, 5}, {1, 16, 255}};
  for (const auto& [inputs, outputs, points] : shapes) {
    const CMMConvCLUTBase* source = Node(RandomTable(inputs, outputs, points, kNearest));
    const CMMConvCLUTBase* lookup = MakeLookupConv(*source, memory_);
    // Deleted before the first conversion, so the lookup must itself keep alive whatever it reads.
    delete source;
    ExpectPlainResults(lookup, kNearest);
  }
}

TEST_F(TableNode, LinearStepsRoundOneByOneAndASimplexOnlyOnce) {
  constexpr int32_t kHalf = 0x800000;
  // Along the last input the pairs give 1, 1, 0 and 32768, along the second 1 and 16384, and along
  // the first 8192.5, which rounds to 8193. Rounding only once would give 65537 / 8, or 8192.
  EXPECT_EQ(Convert<CMMMaxBits>(Node(Table(3, 1, 2, {0, 1, 0, 1, 0, 0, 0, 65535})),
                                {kHalf, kHalf, kHalf})[0],
            8193 * 256 + 32);
  EXPECT_EQ(Convert<CMMMaxBits>(Node(Table(3, 1, 2, {0, 65535})), {0, 0, kHalf})[0], 0x800080);

  // The far corner of the first cell of a 5-point grid is lit, and the colour is that cell's
  // centre.
  Color values(125 + 25 + 5 + 1);
  // Lands at index 156, which is grid point (1, 1, 1, 1).
  values.push_back(65535);
  const CLUT clut = Table(4, 1, 5, values);
  // An eighth of the range is half a cell. Four roundings take 65535 to 32768, 16384, 8192 and
  // 4096, which is 256 at Min; the simplex halves 65535 once and gives 32768.
  EXPECT_EQ(Convert<CMMMinBits>(Node(clut), Color(4, 0x200))[0], 256);
  EXPECT_EQ(Convert<CMMMaxBits>(Node(clut, kCMSpaceCMYK), Color(4, 0x200000))[0], 0x800080);
}

// A table of two points a side, whose kernel the builder would not choose for it.
TEST_F(TableNode, ASimplexWeighsItsCornersByTheOrderOfTheFractions) {
  using Tetrahedral = CMMCLUTConv<CMMTetra<CMMCLUT1Output<CMMCLUT3D>>>;
  // Corners 100 and 111 are lit. Together they weigh 12288 of 32768, and that share of 65535 is
  // 24575.6, rounded to 24576.
  const auto* node =
      NewIn<Tetrahedral>(memory_, Table(3, 1, 2, {0, 0, 0, 0, 65535, 0, 0, 65535}), nullptr);
  // Weights 16384, 8192, 4096 and 4096 on corners 000, 100, 110 and 111.
  EXPECT_EQ(Convert<CMMMaxBits>(node, {0x800000, 0x400000, 0x200000})[0], 24576 * 256 + 96);
  // Equal fractions leave the two corners between the ends without weight.
  const auto* ends =
      NewIn<Tetrahedral>(memory_, Table(3, 1, 2, {0, 9, 9, 9, 9, 9, 9, 65535}), nullptr);
  // Any weight on the middle corners would let their 9s change the result.
  EXPECT_EQ(Convert<CMMMaxBits>(ends, Color(3, 0x800000))[0], 0x800080);
  EXPECT_EQ(Convert<CMMMinBits>(ends, Color(3, 0x800))[0], 2048);
}

TEST_F(TableNode, FindTheirCellsAsTheFormatsSay) {
  Color ramp(17);
  // Grid point i gives 256 i at Min, and the last gives 1.0.
  for (int32_t i = 0; i < 16; ++i) ramp[i] = 4096 * i;
  ramp[16] = 65535;
  const CLUT ramp17 = Table(1, 1, 17, ramp);
  Color lastStep(17);
  // With only the last point lit, the output tells directly how far into the last cell a position
  // falls.
  lastStep[16] = 65535;
  const CLUT lastStep17 = Table(1, 1, 17, lastStep);
  const CMMConvCLUTBase* nearest = MakeLookupConv(*Node(ramp17), memory_);
  const CMMConvCLUTBase* nearest3 = MakeLookupConv(*Node(Table(1, 1, 3, {0, 4096, 8192})), memory_);
  constexpr int32_t kMaxPoint = 4096 * 256 + 16;  // grid point 1 of the ramp at Max
  const struct {
    const CMMConvCLUTBase* node;
    bool max;
    int32_t input, output;
  } cases[] = {
      {nearest, false, 0x80, 256},  // halves go up
      {nearest, false, 0x7F, 0},
      {nearest, false, 0x1000, 0x1000},
      {nearest3, true, 0x7FFFFF, kMaxPoint},
      {nearest, true, 15 * 0x80000, 8 * kMaxPoint},
      {nearest, true, 15 * 0x80000 - 1, 7 * kMaxPoint},
      {nearest, true, kMaxOne, kMaxOne},
      // 0xFFFFFF rounds to the last point; Min 4095 is 4080 of the way from point 15.
      {Node(lastStep17), true, 0xFFFFFF, kMaxOne},
      {Node(lastStep17), false, 4095, ((65535 * 4080 + 2048) / 4096 + 8) / 16},
      {Node(ramp17), true, 0x800000, 8 * kMaxPoint},
  };
  for (const auto& [node, max, input, output] : cases) {
    EXPECT_EQ(max ? Convert<CMMMaxBits>(node, {input})[0] : Convert<CMMMinBits>(node, {input})[0],
              output)
        << input;
  }
  // Two inputs: along the second at both rows, then along the first.
  EXPECT_EQ(Convert<CMMMaxBits>(Node(Table(2, 1, 2, {0, 0, 0, 65535})), Color(2, 0x800000))[0],
            16384 * 256 + 64);
}

TEST_F(TableNode, SamplesOutOfRangeStayInsideTheTable) {
  CMMConvCLUTBase* simplex = Node(RandomTable(3, 3, 17, kSimplex), kCMSpaceRGB, true);
  for (const auto* node :
       {simplex, Node(RandomTable(3, 3, 2, kMultilinear)), MakeLookupConv(*simplex, memory_)}) {
    // Floats have fixed answers: below 0 counts as 0, infinity as 1.0 and NaN as 0.
    EXPECT_EQ(Convert<CMMFloatBits>(node, {-0.25F, INFINITY, NAN}),
              Convert<CMMFloatBits>(node, {0, 1, 0}));
    // For integers only the upper bound is asked for, not which value comes out.
    EXPECT_THAT(Convert<CMMMinBits>(node, {INT32_MIN, INT32_MAX, -1}),
                testing::Each(testing::Le(0x1000)));
    EXPECT_THAT(Convert<CMMMaxBits>(node, {INT32_MIN, INT32_MAX, -1}),
                testing::Each(testing::Le(kMaxOne)));
  }
}

TEST_F(TableNode, RefusesWhatItsKernelCannotServe) {
  EXPECT_EQ(STATUS_OF(Node(RandomTable(16, 1, 2, kMultilinear))), -171);
  EXPECT_EQ(STATUS_OF(Node(RandomTable(1, 17, 2, kMultilinear))), -171);
  // 255^15 points don't fit in 64 bits, so a size that wrapped around could pass for one that the
  // 4096 bytes cover.
  EXPECT_EQ(STATUS_OF(Node(Table(15, 3, 255, {}))), -171);
  // RGB on 5 points gets a simplex, which needs 156 * 3 values, and this table has only 125 * 3.
  EXPECT_EQ(STATUS_OF(Node(RandomTable(3, 3, 5, kMultilinear), kCMSpaceRGB)), -171);

  const CLUT clut = RandomTable(3, 3, 17, kSimplex);
  // Four channels and the run count make entries of five words, one more than this table's widest
  // side calls for. The general kernel takes them; the compact one and the lookup refuse.
  EXPECT_EQ(STATUS_OF(Convert<CMMMinBits>(Node(clut, kCMSpaceRGB), Color(4))), 0);
  EXPECT_EQ(STATUS_OF(Convert<CMMMinBits>(Node(clut, kCMSpaceRGB, true), Color(4))), -171);
  EXPECT_EQ(STATUS_OF(Convert<CMMMaxBits>(MakeLookupConv(*Node(clut), memory_), Color(4))), -171);
}

TEST_F(TableNode, OnlyAnEmptyGridOrAnExactIdentityIsANOP) {
  EXPECT_TRUE(Node({0, 3, 3, nullptr})->IsNOP());
  EXPECT_TRUE(Node(Table(2, 2, 2, {0, 0, 0, 65535, 65535, 0, 65535, 65535}))->IsNOP());
  // A single value off by one is enough to make the node count, and so is the swap of the two
  // channels below.
  EXPECT_FALSE(Node(Table(2, 2, 2, {0, 0, 0, 65535, 65535, 0, 65535, 65534}))->IsNOP());
  EXPECT_FALSE(Node(Table(2, 2, 2, {0, 0, 65535, 0, 0, 65535, 65535, 65535}))->IsNOP());
}

}  // namespace
}  // namespace lumivane::cmm
