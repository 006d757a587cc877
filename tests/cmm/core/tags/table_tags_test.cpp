/*
 * Feeds lookup-table and named-colour tags through the parser and checks what the engine gets to
 * see of them. The tests build bytes with the sample helpers, parse them as a given tag and then
 * ask for a grid, curves or a colour list. Different encodings of the same content must come out
 * alike: grids as uniform 16-bit tables, Lab neutrals in one place, curves in the order of
 * processing. The last part takes well-formed tags, changes fields or cuts them short, and expects
 * the exact status of each refusal.
 */
#include "cmm/core/tags/legacy_lut_tag.h"
#include "cmm/core/tags/lut_tag.h"
#include "cmm/core/tags/named_color_tag.h"
#include "tests/cmm/core/model_fixture.h"

namespace lumivane::cmm {
namespace {

using namespace icc;
using testing::ElementsAre;

using TableTags = ModelFixture;

const std::vector<Bytes> kThreeCurves(3, IdentityCurveTag());

// Linear in each input, so that interpolation reproduces it.
Values Blend(const Values& v) { return {v[0] * v[1], (v[1] + v[2]) / 2, 1 - v[2]}; }

TEST_F(TableTags, EveryTypeYieldsTheSameUniformSixteenBitGrid) {
  const auto elements = [](std::vector<uint8_t> sides, uint8_t sampleBytes) {
    return LutTag(kCMTypeLutAToB, {.inputs = 3,
                                   .outputs = 3,
                                   .gridPoints = std::move(sides),
                                   .mapping = Blend,
                                   .sampleBytes = sampleBytes});
  };
  // An 8-bit step is 257 in 16 bits, so rounding alone may cost 128.5; the rest is leeway for
  // resampling.
  constexpr double kByteError = 131;
  const std::pair<Bytes, double> cases[] = {
      {Lut16Tag({3, 3, 5, Blend}), 0.5}, {Lut8Tag({3, 3, 5, Blend}), kByteError},
      {elements({5, 5, 5}, 2), 0.5},     {elements({5, 5, 5}, 1), kByteError},
      {elements({2, 5, 3}, 2), 4},       {elements({5, 4, 2}, 1), kByteError},
  };
  for (const auto& [bytes, tolerance] : cases) {
    auto& tag = Parse<CMMLutTagBase>(kCMTagAToB0, bytes);
    // The longest side sets the size of all, so a grid of 2 by 5 by 3 is resampled to 5 by 5 by 5.
    ASSERT_EQ(tag.GetCLutPoints(), 5);
    const auto clut = tag.GetClut(memory_);
    // The 125 grid points are followed by 31 extra ones; with 3 outputs of 2 bytes each that makes
    // 936 bytes.
    ASSERT_EQ(clut->Size(), 2 * 3 * (125 + 25 + 5 + 1));
    for (int i = 0; i < 3 * 125; ++i) {
      // The last input changes fastest. Point 38 is 1 * 25 + 2 * 5 + 3, so its inputs are 0.25,
      // 0.5 and 0.75, and Blend expects 0.125, 0.625 and 0.25.
      const int point = i / 3;
      const Values expected = Blend({point / 25 / 4.0, point / 5 % 5 / 4.0, point % 5 / 4.0});
      ASSERT_NEAR(clut->UInt16Data()[i], expected[i % 3] * 65535, tolerance) << i;
    }
  }
}

TEST_F(TableTags, LegacyTagsAreWrittenAsTheyWereRead) {
  const LutCurves curves = {[](int channel, double x) { return x / (channel + 1); }, 7};
  const Matrix3 matrix = {{{1, 0.5, 0}, {0, 1, 0}, {-0.25, 0, 1}}};
  for (const Bytes& bytes :
       {Lut8Tag({3, 3, 3, Blend}, curves), Lut16Tag({3, 3, 3, Blend}, {}, curves, matrix)}) {
    EXPECT_EQ(Parse(kCMTagAToB0, bytes).GetWholeCloth(), bytes);
  }
}

TEST_F(TableTags, TagsMadeInMemoryHaveCurvesThatChangeNothing) {
  const Grid black = {3, 1, 2, [](const Values&) { return Values{0}; }};
  CMMLut8Tag narrow(kCMTagAToB0, {3, 1, 2});
  CMMLut16Tag wide(kCMTagAToB0, {3, 1, 2});
  for (CMMLegacyLutTag* tag : std::array<CMMLegacyLutTag*, 2>{&narrow, &wide}) {
    // Two points on each of 3 inputs make 8 points, and one 16-bit output for each makes 16 bytes.
    // The protection zone comes on top in memory but must not show in the written tag.
    tag->SetCLut(MakeCounted<CMMTable>(memory_, 16 + tag->InterpolationProtectionZone(), memory_));
    tag->SetNULLInputTables(memory_);
    tag->SetNULLOutputTables(memory_);
  }
  EXPECT_EQ(narrow.GetWholeCloth(), Lut8Tag(black));
  EXPECT_EQ(wide.GetWholeCloth(), Lut16Tag(black));
}

TEST_F(TableTags, LabOutputsReachTheEnginesWhiteAndNeutralFromEitherEncoding) {
  for (const auto encoding : {LabEncoding::kLegacy, LabEncoding::kFullRange}) {
    const Mapping gray = [&](const Values& v) { return EncodeLab({v[0] * 100, 0, 0}, encoding); };
    auto& tag = Parse<CMMLut16Tag>(kCMTagAToB0, Lut16Tag({1, 3, 3, gray}));
    // Legacy white is 0xFF00, which falls at 4080.06 of 4096, so 4081 is the first entry past it;
    // the legacy neutral 0x8000 falls at 2048.03. In the full range white is 0xFFFF and the
    // neutral 0x8080, at 2056.03. The two tags differ in nothing but their grid values, so the
    // encoding has to be told from those.
    const int white = encoding == LabEncoding::kLegacy ? 4081 : 4096;
    const int neutral = encoding == LabEncoding::kLegacy ? 2048 : 2056;

    const auto lightness = tag.MakeOutputLutTable(0, nullptr, memory_, true)->Curve().entries;
    EXPECT_EQ(lightness[white], kCurveOne);
    EXPECT_LT(lightness[white - 2], kCurveOne);
    const auto a = tag.MakeOutputLutTable(1, nullptr, memory_, true)->Curve().entries;
    for (const int entry : {neutral - 1, neutral, neutral + 1})
      EXPECT_NEAR(a[entry], 0x808080, 128);
  }
}

TEST_F(TableTags, LabInputsPutTheNeutralOnTheMiddleGridPoint) {
  const Grid grid = {3, 3, 3, kUnchanged};
  // Taking off half an 8-bit level moves the neutral from 128 / 255 to 127.5 / 255 = 0.5, so this
  // tag already does by its own curves what the others leave to the engine.
  const LutCurves fullRange = {[](int, double x) { return x - 0.5 / 255; }, 256};
  for (const Bytes& bytes : {Lut8Tag(grid), Lut16Tag(grid), Lut16Tag(grid, fullRange)}) {
    auto& tag = Parse<CMMLegacyLutTag>(kCMTagBToA0, bytes);
    const auto b = tag.MakeInputLutTable(2, nullptr, memory_, true)->Curve().entries;
    for (const int entry : {2055, 2056, 2057}) EXPECT_NEAR(b[entry], kCurveOne / 2, 256);
  }
}

TEST_F(TableTags, ElementsAreOfferedInTheOrderOfTheirDirection) {
  const auto gammas = [](double gamma) { return std::vector<Bytes>(3, GammaCurveTag(gamma)); };
  const LutElements elements = {.inputs = 3,
                                .outputs = 3,
                                .bCurves = gammas(2),
                                .matrix = Diagonal({1, 1, 1}),
                                .offsets = {0, 0.5, 0},
                                .mCurves = gammas(3),
                                .aCurves = gammas(4)};
  const auto order = [&](const CMMLutTag& tag) {
    // Each set of curves has its own gamma and the matrix an offset of 0.5, so the six numbers
    // spell out the order of the stages. A stage that is absent reads as 0.
    std::array<CMMFloatLutInfo, 4> info;
    tag.MakeInputLutTable(2, &info[0], memory_, false);
    tag.MakePreCLUTLutTable(2, &info[1], memory_, false);
    tag.MakePostCLUTLutTable(2, &info[2], memory_, false);
    tag.MakeOutputLutTable(2, &info[3], memory_, false);
    const auto offset = [](const CMM3x4Type* matrix) { return matrix ? matrix->real[1][3] : 0; };
    return std::array{info[0].gamma, offset(tag.GetInputMatrix()),  info[1].gamma,
                      info[2].gamma, offset(tag.GetOutputMatrix()), info[3].gamma};
  };
  // Towards the connection space the order is A, M, matrix, B; away from it, in the second check,
  // it is B, matrix, M, A.
  EXPECT_THAT(order(Parse<CMMLutTag>(kCMTagAToB0, LutTag(kCMTypeLutAToB, elements))),
              ElementsAre(0, 0, 4, 3, 0.5, 2));
  EXPECT_THAT(order(Parse<CMMLutTag>(kCMTagBToA0, LutTag(kCMTypeLutBToA, elements))),
              ElementsAre(2, 0.5, 3, 4, 0, 0));
}

TEST_F(TableTags, CurvesMayBeShortUnpaddedOrShared) {
  Bytes bytes = LutTag(kCMTypeLutAToB, {.inputs = 1, .outputs = 1, .bCurves = {GammaCurveTag(2)}});
  // This leaves the header of 32 bytes and one curve of 12 + 2 bytes, without the padding that
  // would bring the curve to 16.
  bytes.resize(32 + 14);
  StoreBigEndian<uint32_t>(&bytes[28], 32);  // the A curve is the B curve

  CMMFloatLutInfo info;
  Parse<CMMLutTag>(kCMTagAToB0, bytes).MakePreCLUTLutTable(0, &info, memory_, false);
  EXPECT_EQ(info.gamma, 2);
}

TEST_F(TableTags, AGridThatWouldGrowHugeIsRefused) {
  // The tag stores just 2 * 80 * 2 * 2 = 640 points, but made uniform at 80 a side it would need
  // 80^4 = 40960000 points of 8 bytes each, about 328 MB.
  const Bytes bytes =
      LutTag(kCMTypeLutAToB,
             {.inputs = 4, .outputs = 4, .gridPoints = {2, 80, 2, 2}, .mapping = kUnchanged});
  EXPECT_EQ(STATUS_OF(Parse<CMMLutTag>(kCMTagAToB0, bytes).GetClut(memory_)), kCMOutOfMemory);
}

TEST_F(TableTags, NamedColorsAreOfferedInEitherConnectionSpace) {
  const auto second = [&](CMMColorSpaceType stored, std::array<uint16_t, 3> pcs,
                          CMMColorSpaceType wanted) {
    const Bytes bytes = NamedColorsTag("", "", {{"Black", {}, {0}}, {"White", pcs, {0x1234}}});
    auto& tag = Parse<CMMNamedColorTag>(kCMTagNamedColors, bytes, stored);
    const auto table = tag.GetNamedColorData(wanted, memory_);
    // A record here takes 40 bytes: a name of 32, then three connection values and one device
    // value of 2 bytes each. The second record therefore starts at byte 40 and its values at byte
    // 72, which is word 36.
    EXPECT_STREQ(reinterpret_cast<const char*>(table->UInt8Data() + 40), "White");
    return std::vector(table->UInt16Data() + 36, table->UInt16Data() + 40);
  };
  EXPECT_THAT(second(kPCSLabSpace, {0xFF00, 0x8000, 0x8000}, kPCSLabSpace),
              ElementsAre(0xFFFF, 0x8080, 0x8080, 0x1234));
  // XYZ values count 0x8000 as 1.0, so this white is 0.9642, 1, 0.8249, the D50 white point.
  EXPECT_THAT(second(kPCSLabSpace, {0xFF00, 0x8000, 0x8000}, kCMSpaceXYZ),
              ElementsAre(0x7B6B, 0x8000, 0x6996, 0x1234));
  EXPECT_THAT(second(kCMSpaceXYZ, {0x7B6B, 0x8000, 0x6996}, kPCSLabSpace),
              ElementsAre(0xFFFF, 0x8080, 0x8080, 0x1234));
  EXPECT_EQ(STATUS_OF(second(kCMSpaceXYZ, {}, kCMSpaceRGB)), kCMUnsupportedConversion);
}

// Overwrites without growing, so the replacement must fit between offset and the end of bytes.
Bytes With(Bytes bytes, size_t offset, const Bytes& replacement) {
  std::ranges::copy(replacement, bytes.begin() + offset);
  return bytes;
}

Bytes Resized(Bytes bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

class DamagedTags : public ModelFixture {
 protected:
  const Bytes curve_ = SampledCurveTag(SRGBToLinear, 4);
  const Bytes parametric_ = ParametricCurveTag(1, {2, 1, 0});
  const Bytes lut8_ = Lut8Tag({3, 3, 2, kUnchanged});
  const Bytes lut16_ = Lut16Tag({3, 3, 2, kUnchanged});
  // The curves begin at 32, the matrix at 68 and the grid at 116.
  const Bytes elements_ = LutTag(kCMTypeLutAToB, {.inputs = 3,
                                                  .outputs = 3,
                                                  .bCurves = kThreeCurves,
                                                  .matrix = Diagonal({1, 2, 1}),
                                                  .gridPoints = {2, 2, 2},
                                                  .mapping = kUnchanged});
  const Bytes names_ = NamedColorsTag("", "", {{"Gray", {}, {1, 2, 3}}});
};

TEST_F(DamagedTags, ImpossibleFieldsAreRefused) {
  constexpr CMStatus kMalformed = kCMMalformedProfile;
  const Bytes huge = {0xFF, 0xFF, 0xFF, 0xFF};
  // Some tags are lengthened first, so that the changed field and not a lack of bytes gets them
  // refused. The wrapping sizes look small in 32 bits: 0x80000001 samples of 2 bytes come to 2,
  // 16^8 grid points of 3 bytes to 0, and 0x40000000 colours of 44 bytes to 0 as well.
  const std::tuple<const char*, icTagSignature, Bytes, CMStatus> cases[] = {
      {"curve of another type", kCMTagRedCurve, XYZTag({}), kMalformed},
      {"curve count wraps", kCMTagRedCurve, With(curve_, 8, {0x80, 0, 0, 1}), kMalformed},
      {"function type 5", kCMTagRedCurve, With(parametric_, 9, {5}), kMalformed},
      {"8-bit, no inputs", kCMTagAToB0, With(lut8_, 8, {0}), kMalformed},
      {"8-bit, one point", kCMTagAToB0, With(lut8_, 10, {1}), kMalformed},
      {"8-bit, size wraps", kCMTagAToB0, With(Resized(lut8_, 9999), 8, {8, 3, 16}), kMalformed},
      {"16-bit, no outputs", kCMTagAToB0, With(lut16_, 9, {0}), kCMUnsupportedConversion},
      {"16-bit, one entry", kCMTagAToB0, With(lut16_, 48, {0, 1}), kCMUnsupportedConversion},
      {"16-bit, 4097 entries", kCMTagAToB0, With(lut16_, 50, {16, 1}), kCMUnsupportedConversion},
      {"16-bit, 16 outputs", kCMTagAToB0, With(Resized(lut16_, 999), 9, {16}), kMalformed},
      {"16-bit, no points", kCMTagAToB0, With(lut16_, 10, {0}), kMalformed},
      {"16 inputs", kCMTagAToB0, With(elements_, 8, {16}), kMalformed},
      {"matrix on one channel", kCMTagAToB0, With(elements_, 9, {1}), kMalformed},
      {"offset wraps", kCMTagAToB0, With(elements_, 16, huge), kMalformed},
      {"no grid, 4 to 3", kCMTagAToB0, With(With(elements_, 8, {4}), 27, {0}), kMalformed},
      {"inner curve too long", kCMTagAToB0, With(elements_, 40, huge), kMalformed},
      {"side of one point", kCMTagAToB0, With(elements_, 117, {1}), kMalformed},
      {"precision 3", kCMTagAToB0, With(Resized(elements_, 999), 132, {3}), kMalformed},
      {"colour count wraps", kCMTagNamedColors, With(names_, 12, {0x40, 0, 0, 0}), kCMBadParameter},
      {"record size wraps", kCMTagNamedColors, With(names_, 16, huge), kCMBadParameter},
      {"16 device values", kCMTagNamedColors, With(Resized(names_, 999), 19, {16}), kMalformed},
  };
  for (const auto& [name, signature, bytes, status] : cases) {
    const auto parse = [this](icTagSignature tag, const Bytes& data) {
      return STATUS_OF(Parse(tag, data));
    };
    EXPECT_EQ(parse(signature, bytes), status) << name;
  }
}

TEST_F(DamagedTags, EveryTruncationIsRefused) {
  const std::pair<icTagSignature, Bytes> tags[] = {
      {kCMTagWhitePoint, XYZTag({})}, {kCMTagTechnology, Bytes(12)}, {kCMTagRedCurve, curve_},
      {kCMTagRedCurve, parametric_},  {kCMTagAToB0, lut8_},          {kCMTagAToB0, lut16_},
      {kCMTagAToB0, elements_},       {kCMTagNamedColors, names_},
  };
  for (const auto& tag : tags) {
    // The whole tag must pass first, or the refusals below would prove nothing about its length.
    EXPECT_EQ(STATUS_OF(Parse(tag.first, tag.second)), kCMSuccess);
    for (size_t size = 1; size < tag.second.size(); ++size) {
      // The header of a colour list takes 84 bytes; from there on the tag is only short of
      // colours, which has a status of its own.
      const bool lacksColors = tag.first == kCMTagNamedColors && size >= 84;
      ASSERT_EQ(STATUS_OF(Parse(tag.first, Resized(tag.second, size))),
                lacksColors ? CMStatus{kCMBadParameter} : kCMMalformedProfile)
          << FourCCText(tag.first) << " of " << size;
    }
  }
}

}  // namespace
}  // namespace lumivane::cmm
