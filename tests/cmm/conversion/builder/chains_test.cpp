// The chains that the builder makes, and that floats mean the same in them as integers.
#include <thread>

#include "cmm/conversion/black_point/compensation_node.h"
#include "cmm/conversion/compaction/compaction.h"
#include "cmm/conversion/curves/curve_node.h"
#include "cmm/conversion/device/device_nodes.h"
#include "cmm/conversion/matrices/matrix_node.h"
#include "cmm/conversion/matrices/rgb_to_rgb.h"
#include "cmm/conversion/named/named_color_nodes.h"
#include "cmm/conversion/pcs/float_nodes.h"
#include "cmm/conversion/tables/clut_node.h"
#include "cmm/core/entry/entry_points.h"
#include "tests/support/worlds.h"

namespace lumivane::cmm {
namespace {

using namespace test;
using icc::Values;

// The cast also succeeds for classes derived from Node, so one letter below can stand for a family
// of nodes.
template <class Node>
bool Is(const CMMConvNode& node) {
  return dynamic_cast<const Node*>(&node) != nullptr;
}

// A letter for each node.
std::string Spelling(const CMMConvNode* chain) {
  std::string letters;
  // The ifs are independent: a node adds a letter for each type that matches it and none if it is
  // of no type named here. A chain without nodes spells the empty string.
  for (const CMMConvNode& node : Chain(chain)) {
    if (Is<CMMConvLut>(node)) letters += 'c';
    if (Is<CMMConvMatrix>(node)) letters += 'M';
    if (Is<CMMConvCLUTBase>(node)) letters += 'T';
    if (Is<CMMConvRGBToRGB>(node)) letters += 'R';
    if (Is<CMMConvDevice>(node)) letters += 'D';
    if (Is<CMMConvNMCL>(node)) letters += 'N';
    if (Is<CMMConvBlackPointCompensation>(node)) letters += 'B';
    if (Is<CMMConvFloatBridge>(node)) letters += '-';
    if (Is<CMMConvFloatClip>(node)) letters += '|';
  }
  return letters;
}

// Builds the chain of a sequence and keeps what is needed to run it. The sequence, the steps and
// the manager are gone once the constructor returns, while tests go on using the chain, so it must
// not lean on them. The memory manager stays, as a member declared before the chain, and so
// outlives it.
struct Built {
  explicit Built(Sequence sequence) {
    CMMProfileInfoContainer steps(sequence.Set(), memory);
    ends = EndsOf(steps);
    chain = ConversionManager(memory).MakeColorMatchSequence(steps);
  }

  CMMMemMgr memory;
  SequenceEnds ends{};
  CMMConvNode* chain = nullptr;
};

TEST(Chains, HoldTheNodesThatTheirProfilesNeed) {
  const icc::ProfileBuilder display = MatrixProfile();
  const icc::ProfileBuilder press = PressProfile(kCMTypeLutAToB);
  const icc::ProfileBuilder tinted = WithWhite(WideProfile(), {0.9, 0.95, 0.7});
  // A display's way to XYZ and a press's way on, in one profile.
  const auto container = ContainerProfile(
      kCMSpaceRGB, kCMSpaceCMYK,
      {EmbeddedProfileStep(1, display.Build()), EmbeddedProfileStep(2, press.Build())});
  // Its three curves are identities, so a chain with this profile in the middle must still shrink
  // to one R.
  const auto identityInXYZ =
      icc::ProfileBuilder(kCMClassAbstract, kCMSpaceXYZ, kCMSpaceXYZ)
          .Set(kCMTagAToB0, icc::LutTag(kCMTypeLutAToB, {3, 3, {3, icc::IdentityCurveTag()}}));
  // An R replaces a run of curves, matrix and curves. A middle profile such as WideProfile(1.8)
  // leaves no trace, as its way in and its way out cancel. The tinted white under the absolute
  // intent puts a third matrix between the other two, and the nodes then stay apart as cccMMMccc.
  // The container must spell the same as display and press given separately.
  const struct {
    Profiles profiles;
    const char* nodes;
    uint32_t flags = 0;
    icRenderingIntent intent = kCMIntentRelative;
  } cases[] = {
      {{display, display}, ""},
      {{display, WideProfile()}, "R"},
      {{TableRGBProfileV4(), WideProfile()}, "R"},
      {{display, identityInXYZ, WideProfile()}, "R"},
      {{display, MatrixProfileV4(), WideProfile()}, "R"},
      {{display, WideProfile(1.8), WideProfile()}, "R"},
      {{GrayProfile(), WideProfile()}, "D"},
      {{GrayProfile(1.8), WideProfile()}, "cMccc"},
      {{display, GrayProfile()}, "cccMMc"},
      {{display, press}, "cccM-cccM-ccT"},
      {{display, press}, "cccM-cccM-ccT", 0, kCMIntentPerceptual},
      {{display, press}, "cccM-cccM-ccT", 0, kCMIntentSaturation},
      {{display, press}, "cccM-cccMB-ccT", kCompensate, kCMIntentPerceptual},
      {{container}, "cccM-cccM-ccT"},
      {{press, display}, "Tcc-M|ccc-Mccc"},
      {{LinkProfile()}, "T"},
      {{NamedColorProfile()}, "N"},
      {{DeviceFormula(FourCC("rTog"), kCMSpaceRGB, kCMSpaceGray)}, "D"},
      // Equal whites need no scaling, and equal blacks no compensation.
      {{display, WideProfile()}, "R", 0, kCMIntentAbsolute},
      {{display, tinted}, "cccMMMccc", 0, kCMIntentAbsolute},
      {{display, WideProfile()}, "R", kCompensate},
      {{display, press}, "cccM-cccMB-ccT", kCompensate},
      {{display, press}, "cccM-cccM-ccT", kCompensate, kCMIntentAbsolute},
      {{display, WideProfile(), press}, "cccM|M-cccM-ccT", kCompensate},
  };
  for (const auto& [profiles, nodes, flags, intent] : cases) {
    // The Built, and the memory manager in it, lives to the end of the full expression, by which
    // time Spelling has put the letters in a string of its own.
    EXPECT_EQ(Spelling(Built(Sequence(profiles, flags, intent)).chain), nodes);
  }
}

TEST(Chains, NeedTheWhitesOfBothSidesForTheAbsoluteIntent) {
  // The builder is taken by value, so the one handed in keeps its white point.
  const auto withoutWhite = [](icc::ProfileBuilder profile) {
    return profile.Remove(kCMTagWhitePoint);
  };
  const struct {
    Profiles profiles;
    icRenderingIntent intent;
    CMStatus status;
  } cases[] = {
      {{withoutWhite(MatrixProfile()), WideProfile()}, kCMIntentAbsolute, kCMMalformedProfile},
      {{MatrixProfile(), withoutWhite(WideProfile())}, kCMIntentAbsolute, kCMMalformedProfile},
      {{MatrixProfile(), withoutWhite(WideProfile())}, kCMIntentRelative, kCMSuccess},
      // Whatever space the next step takes.
      {{MatrixProfile(), withoutWhite(AbstractProfile())}, kCMIntentAbsolute, kCMMalformedProfile},
      {{MatrixProfile(), withoutWhite(AbstractProfile())}, kCMIntentPerceptual, kCMSuccess},
  };
  for (const auto& [profiles, intent, status] : cases) {
    Sequence sequence(profiles, 0, intent);
    CMMMemMgr memory;
    // Reading the steps and building the chain both run under Guarded, so the status may come from
    // either.
    EXPECT_EQ(Guarded([&] {
                CMMProfileInfoContainer steps(sequence.Set(), memory);
                ConversionManager(memory).MakeColorMatchSequence(steps);
              }),
              status);
  }
}

TEST(Chains, AreClassifiedForTheirWorlds) {
  const icc::ProfileBuilder display = MatrixProfile();
  const icc::ProfileBuilder rgbToGray = DeviceFormula(FourCC("rTog"), kCMSpaceRGB, kCMSpaceGray);
  const auto grayLink =
      icc::ProfileBuilder(kCMClassLink, kCMSpaceGray, kCMSpaceRGB)
          .Set(kCMTagAToB0,
               icc::Lut16Tag({1, 3, 2, [](const Values& v) { return Values(3, v[0]); }}));
  const icc::ProfileBuilder rgbToCMYK = DeviceFormula(FourCC("rToc"), kCMSpaceRGB, kCMSpaceCMYK);
  // One device formula is DeviceOnly, but the same formula followed by a table link is General.
  // RGB to CMYK also sets kCMChainNeedsBlackCurves, since its node can use the caller's curves for
  // black. A display matched to itself leaves no work: no conversion and no flags.
  const struct {
    Profiles profiles;
    uint32_t flags;
    CMMColorConversionInfo info;
  } cases[] = {
      {{display, display}, 0, {kCMConversionNone, 0, false}},
      {{rgbToGray}, 0, {kCMConversionDeviceOnly, kTransformGeneral, false}},
      {{rgbToCMYK},
       0,
       {kCMConversionDeviceOnly, kCMChainNeedsBlackCurves | kTransformGeneral, false}},
      {{rgbToGray, grayLink}, 0, {kCMConversionGeneral, kTransformGeneral, false}},
      // Parametric curves on both sides, and a product of matrices between them.
      {{MatrixProfileV4(), WideProfile()}, 0, {kCMConversionGeneral, kTransformParametric, false}},
      // The way to gray takes Y with a matrix of row 0 alone, whose kernel is not one of Lab's.
      {{MatrixProfileV4(), GrayProfile()}, 0, {kCMConversionGeneral, kTransformParametric, false}},
      {{display, PressProfile()}, kCompensate, {kCMConversionGeneral, kTransformGeneral, true}},
  };
  for (const auto& [profiles, flags, expected] : cases) {
    SCOPED_TRACE(profiles.size());
    Sequence sequence(profiles, flags);
    CMMMemMgr memory;
    // Each field starts with a value that no case expects or, for bpcActive, that most do not, so
    // a field the builder forgets to write shows up.
    CMMColorConversionInfo info{.colorConversionType = 77, .transformFlags = 77, .bpcActive = true};
    ASSERT_EQ(Guarded([&] {
                CMMProfileInfoContainer steps(sequence.Set(), memory);
                ConversionManager(memory).MakeColorMatchSequence(steps, &info);
              }),
              0);
    EXPECT_EQ(info.colorConversionType, expected.colorConversionType);
    EXPECT_EQ(info.transformFlags, expected.transformFlags);
    EXPECT_EQ(info.bpcActive, expected.bpcActive);
  }
}

// Whether a chain becomes one table depends on its nodes and on the quality. Compensation, or a
// pair of matrix profiles, prevents it at normal quality but not in draft; a named-colour step
// prevents it at both, and lowers the grid of a link from 17 to 8.
TEST(Chains, AreSampledUnlessANodeObjects) {
  const struct {
    Profiles profiles;
    uint32_t flags;
    bool atNormalQuality;
    bool atDraftQuality;
    uint32_t linkGrid;
  } cases[] = {
      {{PressProfile(), MatrixProfile()}, 0, true, true, 17},
      {{PressProfile(), MatrixProfile()}, kCompensate, false, true, 17},
      {{MatrixProfile(), WideProfile()}, 0, false, true, 17},
      {{PressProfile(), NamedColorProfile(), WideProfile()}, 0, false, false, 8},
  };
  for (const auto& [profiles, flags, atNormalQuality, atDraftQuality, linkGrid] : cases) {
    Built built{Sequence(profiles, flags)};
    // Anything but a single table counts as not compacted. The same chain is sampled twice here
    // and once more for the link, so compaction must leave it fit for use.
    const auto compacted = [&](uint32_t quality) {
      return Spelling(MakeCompactConversion(built.chain, built.ends, quality, built.memory)) == "T";
    };
    EXPECT_EQ(compacted(kCMQualityNormal), atNormalQuality);
    EXPECT_EQ(compacted(kCMQualityDraft), atDraftQuality);
    EXPECT_EQ(MakeLutTypeTagFromSequence(built.chain, built.ends, 0, built.memory)->GetCLutPoints(),
              linkGrid);
  }
}

// A grid has as many nodes as its points per axis to the power of its inputs. With five inks, 17
// points would make 17^5 = 1419857 nodes, while the 9 expected here make 59049.
TEST(Chains, OfManyInputsGetCoarseTablesOrNone) {
  const icc::Mapping last = [](const Values& inks) { return Values{inks[4]}; };
  Built built{Sequence({icc::ProfileBuilder(kCMClassLink, kCMSpace5Color, kCMSpaceGray)
                            .Set(kCMTagAToB0, icc::Lut8Tag({5, 1, 10, last}))})};
  EXPECT_EQ(MakeCompactConversion(built.chain, built.ends, kCMQualityDraft, built.memory), nullptr);
  EXPECT_EQ(MakeLutTypeTagFromSequence(built.chain, built.ends, 0, built.memory)->GetCLutPoints(),
            9U);
  EXPECT_EQ(
      Guarded([&] {
        // The chain still takes five inks; just the ends claim fifteen, so the status turns on the
        // space given there.
        MakeLutTypeTagFromSequence(built.chain, {kCMSpace15Color, kCMSpaceGray}, 0, built.memory);
      }),
      kCMOutOfMemory);
}

// Runs one colour through the same chain twice, as floats and as integers scaled by kOne, and
// compares them in the channels of the destination. The floats are clamped just for the
// comparison, so a clip missing between two nodes still shows in the result.
void ExpectFloatsToAgree(Sequence sequence, const std::array<float, 4>& color) {
  const Built built(std::move(sequence));
  CMMFloatBits floats{};
  CMMMaxBits integers{};
  for (size_t i = 0; i < color.size(); ++i) {
    floats.words[i] = color[i];
    integers.words[i] = RoundToInteger(color[i] * CMMMaxBits::kOne);
  }
  // One entry of four channels with a stride of five. A source with fewer channels ignores the
  // values it has no use for, and there are no runtime settings.
  RunChain(built.chain, floats, nullptr, color.size() + 1, 1);
  RunChain(built.chain, integers, nullptr, color.size() + 1, 1);
  for (uint32_t i = 0; i < CMMGetChannelCountFromCMMSpace(built.ends.destination); ++i) {
    // Float results may lie outside the destination's gamut.
    EXPECT_NEAR(std::clamp(floats.words[i], 0.0F, 1.0F),
                integers.words[i] / double{CMMMaxBits::kOne}, 0.001)
        << Spelling(built.chain);
  }
}

// Pairs each of seven kinds with each, itself included, and runs each pair four ways: plain,
// compensated, absolute and with a third profile behind it. That makes 196 chains.
TEST(Chains, GiveTheSameColorsInFloatsAsInIntegers) {
  const Profiles kinds = {MatrixProfileV4(),
                          TableRGBProfile(),
                          TableRGBProfileV4(),
                          GrayProfile(1.8),
                          GrayProfile(1.2, kCMSpaceLab),
                          WithWhite(PressProfile(), {0.9, 0.95, 0.7}),
                          PressProfile(kCMTypeLutAToB)};
  constexpr std::array kColor = {0.5F, 0.4F, 0.3F, 0.2F};
  for (const icc::ProfileBuilder& first : kinds) {
    for (const icc::ProfileBuilder& second : kinds) {
      ExpectFloatsToAgree(Sequence({first, second}), kColor);
      ExpectFloatsToAgree(Sequence({first, second}, kCompensate), kColor);
      ExpectFloatsToAgree(Sequence({first, second}, 0, kCMIntentAbsolute), kColor);
      ExpectFloatsToAgree(Sequence({first, second, WideProfile()}), kColor);
    }
  }
}

// Integers lose what lies outside the range of a step on the way. Floats could carry it through
// and regain the colour in the last profile, so they must be cut at the same places. These colours
// are chosen to leave the range in the middle of the chain.
TEST(Chains, ClipFloatsOnTheWayAsTheyClipIntegers) {
  ExpectFloatsToAgree(Sequence({WideProfile(), MatrixProfile(), WideProfile()}), {0.1, 0.9, 0.2});
  ExpectFloatsToAgree(Sequence({WideProfile(), TableRGBProfileV4(), WideProfile()}),
                      {0.1, 0.9, 0.2});
  // This green has an a* below -128, and compensation takes it through Lab.
  constexpr icc::Primaries kLasers = {{0.71, 0.29}, {0.17, 0.80}, {0.13, 0.05}, icc::kD65};
  const auto laser =
      WideProfile().SetMatrixAndCurves(icc::RGBToXYZ(kLasers), icc::IdentityCurveTag());
  // The curve starts at 0.001 instead of 0, so the two profiles have the same colorants but
  // different blacks. With equal blacks no compensation node would be built.
  const auto hazy = WideProfile().SetMatrixAndCurves(
      icc::RGBToXYZ(kLasers),
      icc::SampledCurveTag([](double x) { return std::lerp(0.001, 1, x); }, 2));
  ExpectFloatsToAgree(Sequence({laser, hazy}, kCompensate), {0, 1, 0});
  // This tag's matrix takes Z below 0.
  const std::vector<Bytes> curves(3, icc::IdentityCurveTag());
  // The blue of 0.1 used below comes out of the matrix as 0.4 * 0.1 - 0.3 = -0.26.
  const Bytes table =
      icc::LutTag(kCMTypeLutAToB, {3, 3, curves, Diagonal({0.5, 0.5, 0.4}), {0, 0, -0.3}, curves});
  ExpectFloatsToAgree(Sequence({TableRGBProfileV4().Set(kCMTagAToB0, table), WideProfile()}),
                      {0.4, 0.4, 0.1});
  // A deep yellow made this dark has a negative Z.
  ExpectFloatsToAgree(Sequence({MatrixProfile(), AbstractProfile(), WideProfile()}), {1, 1, 0});
}

// Straight to the entry, so that the manager cannot step in when it fails.
TEST(FloatJobs, ThreadsShareTheTableOfAProofingWorld) {
  Sequence proof({MatrixProfile(), PressProfile(), WideProfile()}, kBest);
  // The world made from the same sequence gives the reference; the storage below is then
  // initialised and matched through the entry points directly.
  const Values expected = Match(proof.MakeWorld(), Values{0.75, 0.5, 0.25}, 3);
  void* storage = nullptr;
  ASSERT_EQ(CMMOpen(&storage, nullptr), kCMSuccess);
  ASSERT_EQ(NCMMConcatInit(&storage, proof.Set(), nullptr, nullptr), kCMSuccess);

  // Each thread converts a pixel of its own in place, with source and destination the same bitmap,
  // while the storage is shared.
  const auto match = [&] {
    std::array rgb = {0.75F, 0.5F, 0.25F};
    CMFloatBitmap pixel = {0, {rgb.data(), &rgb[1], &rgb[2]}, 1, 1, 3, 3, kCMSpaceRGB, 0};
    EXPECT_EQ(CMMMatchFloatBitmap(&storage, &pixel, &pixel), kCMSuccess);
    EXPECT_THAT(Values(rgb.begin(), rgb.end()), IsColor(expected, 0.1));
  };
  { const std::array threads = {std::jthread(match), std::jthread(match), std::jthread(match)}; }
  // The threads must be done with the storage before it closes. Each jthread joins in its
  // destructor, and the inner block has destroyed the array by now.
  CMMClose(&storage);
}

}  // namespace
}  // namespace lumivane::cmm
