// What the built-in CMM does besides matching lists: refusing, checking, linking, describing.
#include <set>
#include <thread>

#include "tests/support/bitmaps.h"
#include "tests/support/processes.h"
#include "tests/support/worlds.h"

namespace lumivane::test {
namespace {

using icc::Values;
using testing::ElementsAre;
using testing::HasSubstr;

icc::ProfileBuilder RGBToCMYKFormula() {
  return DeviceFormula(FourCC("rToc"), kCMSpaceRGB, kCMSpaceCMYK);
}

// Two steps, because a set of one would be completed with a default profile.
Sequence Separation() {
  // The container goes into the connection space and back through the same profile, so it leaves
  // RGB as it was. The ink tests below rely on that for their exact numbers.
  return Sequence({ContainerProfile(kCMSpaceRGB, kCMSpaceRGB,
                                    {EmbeddedProfileStep(1, MatrixProfile().Build()),
                                     EmbeddedProfileStep(2, MatrixProfile().Build())}),
                   RGBToCMYKFormula()});
}

// Makes one row of 8-bit channels over the vector's own bytes, so the vector must outlive the
// bitmap and keep its size. Twelve bytes with 3 channels make 4 pixels of 24 bits. The size has to
// be a multiple of channels.
CMBitmap Row(Bytes& pixels, int32_t channels, CMPixelLayout layout) {
  return BitmapAt(pixels.data(), layout, channels * 8, std::ssize(pixels) / channels);
}

TEST(BuiltInCMM, RefusesSetsThatMakeNoConversion) {
  // The display hands over a connection-space colour while the link expects device values. With
  // the abstract profile the chain would end in the connection space, with no device to take the
  // result.
  EXPECT_EQ(Sequence({MatrixProfile(), LinkProfile()}).Status(), kCMSpacesDoNotConnect);
  EXPECT_EQ(Sequence({MatrixProfile(), AbstractProfile()}).Status(), kCMSpacesDoNotConnect);
  // The absolute intent scales by the white points of both media, so a profile without one cannot
  // serve it.
  const auto whiteless = WideProfile().Remove(kCMTagWhitePoint);
  EXPECT_EQ(Sequence({MatrixProfile(), whiteless}, 0, kCMIntentAbsolute).Status(),
            kCMMalformedProfile);
  // The tag exists but holds text, so finding its signature is not enough to count as a
  // conversion.
  const auto tableless = PressProfile().Set(kCMTagBToA1, icc::TextTag("no table"));
  EXPECT_EQ(Sequence({MatrixProfile(), tableless}).Status(), kCMUnsupportedConversion);

  constexpr uint32_t kGamutStep = 4;
  // A gamut step answers whether a colour can be reproduced and gives no colour, yet this
  // container claims RGB as its output.
  const auto gamutAsColor = ContainerProfile(
      kCMSpaceRGB, kCMSpaceRGB, {EmbeddedProfileStep(kGamutStep, PressProfile().Build())});
  EXPECT_EQ(Sequence({MatrixProfile(), gamutAsColor}).Status(), kCMMalformedProfile);

  const auto tooFewValues =
      NamedColorProfile().Set(kCMTagNamedColors, icc::NamedColorsTag("", "", {{"Red", {}, {1}}}));
  Sequence toDevice({MatrixProfile(), tooFewValues, LinkProfile()});
  // Red lists a single device value, too few for the list's device space. The step is switched to
  // hand on device values, which brings that shortage into play.
  toDevice.Step(1).transformTag = kCMTransformPCSToDevice;
  EXPECT_EQ(toDevice.Status(), kCMMalformedProfile);
}

TEST(BuiltInCMM, ValidatesTheVersionAndTheConversionTags) {
  // Changes the version in the header of an opened profile, so one builder can be tried as
  // different versions. The status and the verdict come back together because they can disagree.
  const auto validate = [](const icc::ProfileBuilder& builder, uint32_t version) {
    const Ref<CMProfile> profile = FromBytes(builder.Build());
    icHeader header = HeaderOf(profile);
    header.version = version;
    CMSetProfileHeader(profile.get(), &header);
    CMBoolean valid = 0;
    const CMStatus status = CMValidateProfile(profile.get(), &valid, nullptr);
    return std::pair(status, valid != 0);
  };
  const auto broken = MatrixProfile().Set(kCMTagRedCurve, icc::TextTag("no curve"));
  EXPECT_THAT(validate(PressProfile(), kCMProfileVersion2), testing::Pair(kCMSuccess, true));
  // An unknown major version, held in the top byte, is a clean answer of not valid with a
  // successful status. The broken curve in the next case is an error as well.
  EXPECT_THAT(validate(MatrixProfile(), 0x03000000), testing::Pair(kCMSuccess, false));
  EXPECT_THAT(validate(broken, kCMProfileVersion2), testing::Pair(kCMMalformedProfile, false));
}

TEST(BuiltInCMM, ReportsWhatAWorldIsMadeOf) {
  const auto classify = [](Sequence sequence) {
    // The 99s stand for values the CMM has not written, so a field it leaves alone shows up in the
    // comparison. The leading signature says which CMM the record is meant for.
    CMTaggedRefCon record = {kCMBuiltInCMM, 99, 99};
    sequence.MakeWorld(&record);
    return std::vector<uint32_t>{static_cast<uint32_t>(record.first),
                                 static_cast<uint32_t>(record.second)};
  };
  EXPECT_THAT(classify(Sequence({MatrixProfile(), MatrixProfile()})),
              ElementsAre(kCMConversionNone, 0));
  EXPECT_THAT(classify(Sequence({MatrixProfile(), WideProfile()})),
              ElementsAre(kCMConversionGeneral, kCMChainParametric));
  EXPECT_THAT(classify(Sequence({WideProfile(), TableRGBProfileV4()})),
              ElementsAre(kCMConversionGeneral, kCMChainSampledCurves));
  EXPECT_THAT(classify(Sequence({WideProfile(), GrayProfile(2.2, kCMSpaceLab)})),
              ElementsAre(kCMConversionGeneral, kCMChainGeneral));
  // The formula takes its black curves from each job, as the Inks tests do, and the flag tells the
  // caller that it wants them.
  EXPECT_THAT(classify(Separation()),
              ElementsAre(kCMConversionDeviceOnly, kCMChainNeedsBlackCurves | kCMChainGeneral));

  std::array<uint32_t, 2> words = {99, 99};
  // Two bytes into the array is not aligned for a 32-bit word, and nothing may be written there.
  // Such a write would touch both words, so both are checked.
  Separation().MakeWorld(reinterpret_cast<uint8_t*>(words.data()) + 2);
  EXPECT_THAT(words, ElementsAre(99, 99));
  // An aligned address that does not start with the CMM's signature counts as a single word: it
  // receives the kind of conversion, and the word after it stays 99.
  Separation().MakeWorld(words.data());
  EXPECT_THAT(words, ElementsAre(kCMConversionDeviceOnly, 99));
}

TEST(BuiltInCMM, TakesTheFlagsOutsideTheMaskFromTheFirstProfile) {
  icc::ProfileBuilder source = MatrixProfile();
  source.Header().flags = kCMFlagNoGamutCheck;
  Sequence sequence({source, PressProfile()});
  CMColor color{};
  uint8_t bits = 0;
  EXPECT_EQ(CWCheckColors(sequence.MakeWorld().get(), &color, 1, &bits), kCMSuccess);
  // A bit set in the mask comes from the set's own flags, a clear one from the first profile's
  // header. With the mask reduced to the quality bits, the header's ban on gamut checks takes
  // effect.
  sequence.Set()->flagsMask = kCMFlagQualityMask;
  EXPECT_EQ(CWCheckColors(sequence.MakeWorld().get(), &color, 1, &bits), kCMNoGamutCheck);
}

// How many of 256 gray levels a world keeps apart, and whether it checks colours.
struct GrayOutcome {
  size_t levels;
  CMStatus check;
  bool operator==(const GrayOutcome&) const = default;
};

// Expects a world from gray to RGB. It runs the check and the match on one list, and the outcome
// tells a coarse lookup from real interpolation by counting distinct results.
GrayOutcome MatchGrays(const World& world) {
  std::vector<CMColor> grays(256);
  // Multiplying by 257 spreads 0 to 255 over the whole 16-bit range, as 255 * 257 is 65535.
  for (size_t i = 0; i < grays.size(); ++i) grays[i].gray = static_cast<uint16_t>(i * 257);
  // The check writes one bit for each colour, so 256 colours need 32 bytes.
  uint8_t bits[32] = {};
  // The check has to come first, because matching replaces the grays in the same list.
  const CMStatus check = CWCheckColors(world.get(), grays.data(), grays.size(), bits);
  EXPECT_EQ(CWMatchColors(world.get(), grays.data(), grays.size()), kCMSuccess);
  std::set<uint16_t> levels;
  for (const CMColor& color : grays) levels.insert(color.rgb.red);
  return {levels.size(), check};
}

// The upper half of a header's flags means what the CMM that the header names makes it mean.
TEST(BuiltInCMM, TakesHeaderFlagsOnlyFromProfilesMadeForItOrForAnyCMM) {
  constexpr uint32_t kLookupWithoutCheck = kCMFlagLookupOnly | kCMFlagNoGamutCheck;
  // A lookup without interpolation snaps to the nearest of 17 grid points, so 256 grays leave 17
  // levels.
  constexpr GrayOutcome kLookedUp = {17, kCMNoGamutCheck};
  const struct {
    CMFourCC cmm;
    uint32_t flags;
    bool honoured;
  } cases[] = {
      {0, kLookupWithoutCheck, true},
      {kCMBuiltInCMM, kLookupWithoutCheck, true},
      {FourCC("Else"), kLookupWithoutCheck, false},
      {FourCC("Else"), 0x3714ACB7, false},  // noise that reads as a lookup
  };
  for (const auto& [cmm, flags, honoured] : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << cmm << " " << flags);
    icc::ProfileBuilder gray = GrayProfile();
    gray.Header().cmmType = cmm;
    gray.Header().flags = flags;
    Sequence sequence({gray, MatrixProfile()});
    // This world comes from two bare profiles, where no set can bring flags and the headers alone
    // decide.
    const GrayOutcome seen =
        MatchGrays(WorldBetween(sequence.Step(0).profile, sequence.Step(1).profile));
    if (honoured) {
      EXPECT_EQ(seen, kLookedUp);
    } else {
      // More than 200 levels is far from the 17 of a lookup, and leaves room for a few grays that
      // meet after rounding.
      EXPECT_GT(seen.levels, 200U);
      EXPECT_EQ(seen.check, kCMSuccess);
    }
    // An empty mask takes every flag from the header, so a set must behave like the plain pair of
    // profiles above, and a foreign CMM's flags stay ignored.
    sequence.Set()->flagsMask = 0;
    EXPECT_EQ(MatchGrays(sequence.MakeWorld()), seen);
    // A set's own flags are its caller's, whoever made the profiles.
    sequence.Set()->flags = kLookupWithoutCheck;
    sequence.Set()->flagsMask = UINT32_MAX;
    EXPECT_EQ(MatchGrays(sequence.MakeWorld()), kLookedUp);
  }
}

TEST(BuiltInCMM, WhiteAndBlackAreInTheGamutOfEveryDisplay) {
  for (const Profiles& profiles :
       {Profiles{MatrixProfile(), WideProfile()}, Profiles{WideProfile(), MatrixProfile()}}) {
    CMColor colors[] = {ToColor({1, 1, 1}), ToColor({0, 0, 0})};
    // Starting with all bits set shows that the check clears them. Comparing the whole byte also
    // covers the six bits that belong to no colour.
    uint8_t outside = 0xFF;
    EXPECT_EQ(CWCheckColors(Sequence(profiles).MakeWorld().get(), colors, 2, &outside), kCMSuccess);
    EXPECT_EQ(outside, 0);
  }
}

TEST(BuiltInCMM, ChecksListsAndBitmapsAgainstTheDestinationsGamut) {
  // The second and fourth colours are saturated and the other two muted. The first colour owns the
  // highest bit, so an answer of 0b0101'0000 marks the green and the red.
  const std::vector<Values> colors = {{0.5, 0.5, 0.5}, {0, 1, 0}, {0.6, 0.5, 0.4}, {1, 0, 0}};
  const Bytes pressGamut = PressProfile().Tag(kCMTagGamut);
  icc::ProfileBuilder scanner = PressProfile();
  scanner.Header().deviceClass = kCMClassInput;
  const std::pair<Profiles, uint8_t> cases[] = {
      {{WideProfile(), GrayProfile(2.2, kCMSpaceLab).Set(kCMTagGamut, pressGamut)}, 0b0101'0000},
      {{WideProfile(), scanner}, 0b0101'0000},
      {{WideProfile(), MatrixProfile()}, 0b0101'0000},
      {{WideProfile(), PressProfile()}, 0b0101'0000},
      {{WideProfile(), WideProfile()}, 0},
  };
  for (const auto& [profiles, outside] : cases) {
    Sequence sequence(profiles);
    World world;
    ASSERT_EQ(NCWNewColorWorld(world.Out(), sequence.Step(0).profile, sequence.Step(1).profile), 0);
    std::vector<CMColor> list;
    Bytes pixels;
    for (const Values& color : colors) {
      list.push_back(ToColor(color));
      for (const double value : color) pixels.push_back(RoundToInteger<uint8_t>(value * UINT8_MAX));
    }
    uint8_t bits = 0xFF;
    EXPECT_EQ(CWCheckColors(world.get(), list.data(), list.size(), &bits), kCMSuccess);
    EXPECT_EQ(bits, outside);

    // Filled again so that the bitmap check cannot pass on bits left over from the list.
    bits = 0xFF;
    const CMBitmap source = Row(pixels, 3, kCMLayoutRGB8);
    // The result has one bit per pixel, and four pixels fit into the single byte of bits, which
    // serves as the whole bitmap.
    CMBitmap result = {&bits, source.width, 1, 1, 1, kCMLayoutGamut, 0, 0};
    EXPECT_EQ(CWCheckBitmap(world.get(), &source, nullptr, nullptr, &result), kCMSuccess);
    EXPECT_EQ(bits, outside);
  }
}

TEST(BuiltInCMM, MakesLinksThatReopenAndGiveTheWorldsColors) {
  const struct {
    Profiles profiles;
    Values color;
    size_t outputs;
  } cases[] = {
      {{MatrixProfile(), PressProfile()}, {0.8, 0.4, 0.3}, 4},
      {{PressProfile(), GrayProfile()}, {0.1, 0.4, 0.3, 0.2}, 1},
      // A coarse table does not make the link coarse: its neighbours' curves are kept.
      {{PressProfile(kCMTypeLut16, 3), MatrixProfile()}, {0.1, 0.1, 0.1, 0.1}, 3},
      {{MatrixProfile(), PressProfile(kCMTypeLut16, 3)}, {0.1, 0.2, 0.1}, 4},
      {{MatrixProfile(), MatrixProfile()}, {0.8, 0.4, 0.3}, 3},
  };
  for (const auto& [profiles, color, outputs] : cases) {
    // Both ways of making a link, the older call and the one that takes a set, have to give the
    // same colours.
    for (const bool legacy : {false, true}) {
      Sequence sequence(profiles, kBest, kCMIntentPerceptual);
      const CMProfileLocation file = PathLocation(NewFolder() / "link.icc");
      Ref<CMProfile> link;
      ASSERT_EQ(legacy ? CWNewLinkProfile(link.Out(), &file, sequence.Legacy())
                       : NCWNewLinkProfile(link.Out(), &file, sequence.Set(), nullptr, nullptr),
                kCMSuccess);
      // The link is opened from its file, so the comparison tests what was written there and not
      // the profile that the call handed back.
      ASSERT_EQ(CMOpenProfile(link.Out(), &file), kCMSuccess);

      CMConcatProfileSet alone = {0, 1, {link.get()}};
      World linked;
      ASSERT_EQ(CWConcatColorWorld(linked.Out(), &alone), kCMSuccess);
      // The link's table only approximates the chain, so the two results may differ by a little.
      EXPECT_THAT(Match(linked, color, outputs),
                  IsColor(Match(sequence.MakeWorld(), color, outputs), 2));
    }
  }
}

TEST(BuiltInCMM, SignsTheLinksThatItMakes) {
  Sequence sequence({MatrixProfile(), PressProfile()});
  Ref<CMProfile> link;
  // Without a location the link needs no file, and the header and tags are read from the returned
  // profile itself.
  ASSERT_EQ(NCWNewLinkProfile(link.Out(), nullptr, sequence.Set(), nullptr, nullptr), kCMSuccess);

  const icHeader header = HeaderOf(link);
  EXPECT_EQ(header.cmmType, FourCC("zlph"));
  EXPECT_EQ(header.version, 0x02100000u);
  EXPECT_EQ(header.deviceClass, kCMClassLink);
  EXPECT_EQ(header.dataSpace, kCMSpaceRGB);
  EXPECT_EQ(header.connectionSpace, kCMSpaceCMYK);
  EXPECT_EQ(header.platform, FourCC("ZLPH"));
  EXPECT_EQ(header.manufacturer, FourCC("none"));
  EXPECT_EQ(header.creator, FourCC("zlph"));
  EXPECT_EQ(header.renderingIntent, kCMIntentPerceptual);
  // These are the D50 white as 16.16 fixed point: 0xF6D6 / 65536 is 0.9642, 0x10000 is 1 and
  // 0xD32D / 65536 is 0.8249.
  EXPECT_THAT(header.illuminant, testing::FieldsAre(0xF6D6, 0x10000, 0xD32D));
  EXPECT_GE(header.date.year, 2000);

  uint32_t count = 0;
  ASSERT_EQ(CMCountProfileElements(link.get(), &count), kCMSuccess);
  std::vector<std::string> tags;
  // Tags are counted from 1, so the last index is count itself.
  for (uint32_t i = 1; i <= count; ++i) {
    icTagSignature tag = 0;
    ASSERT_EQ(CMGetIndProfileElementInfo(link.get(), i, &tag, nullptr, nullptr), kCMSuccess);
    // The data of a tag starts with the signature of its type in big-endian order, which gives
    // pairs such as A2B0/mft2.
    tags.push_back(FourCCText(tag) + "/" +
                   FourCCText(LoadBigEndian<CMFourCC>(TagOf(link, tag).data())));
  }
  EXPECT_THAT(tags, ElementsAre("cprt/text", "desc/desc", "A2B0/mft2", "pseq/pseq"));
  const Bytes notice = TagOf(link, kCMTagCopyright);
  // The text begins after 8 bytes of type signature and reserved space and keeps its closing zero.
  // Its year is compared with the header's date, so a run at the turn of the year depends on the
  // link alone.
  EXPECT_THAT(std::string(notice.begin() + 8, notice.end()),
              testing::EndsWith(' ' + std::to_string(header.date.year) + '\0'));
}

// No job brings curves to a link, so the formula falls back to moving all gray into black. The
// complements of the input are 0.25, 0.5 and 0.75; the shared 0.25 becomes black and leaves 0,
// 0.25 and 0.5.
TEST(BuiltInCMM, ALinkThroughTheCMYKFormulaTurnsAllGrayIntoBlackInk) {
  Ref<CMProfile> link;
  ASSERT_EQ(NCWNewLinkProfile(link.Out(), nullptr, Separation().Set(), nullptr, nullptr), 0);
  CMConcatProfileSet alone = {0, 1, {link.get()}};
  World linked;
  ASSERT_EQ(CWConcatColorWorld(linked.Out(), &alone), kCMSuccess);
  EXPECT_THAT(Match(linked, Values{0.75, 0.5, 0.25}, 4), IsColor({0, 0.25, 0.5, 0.25}, 0.1));
}

// Copies the conversion records out of the world's property dictionary. The count entry sizes the
// vector, and the data must fill it exactly. A chain that cannot be described, such as one into
// the press, gives an empty vector.
std::vector<PXColorTransformParametricConversion> Records(const World& world) {
  const auto key = Ref<PXString>::Adopt(PXStringFromUTF8(kCMParametricInfoKey));
  auto* info = static_cast<PXDictionaryRef>(_CWColorWorldGetProperty(world.get(), key.get()));
  auto* data = static_cast<PXDataRef>(PXDictionaryFind(info, kCMTransformDataKey));
  std::vector<PXColorTransformParametricConversion> records(
      PXNumberInteger(static_cast<PXNumberRef>(PXDictionaryFind(info, kCMTransformCountKey))));
  EXPECT_EQ(PXDataSize(data), std::span(records).size_bytes());
  std::copy_n(PXDataBytes(data), PXDataSize(data), reinterpret_cast<uint8_t*>(records.data()));
  return records;
}

TEST(BuiltInCMM, DescribesChainsOfCurvesAndMatrices) {
  // The two matrices of the chain are expected to be merged into one, source first. In matrix
  // order that puts the inverse of the destination on the left.
  const Matrix3 product =
      Multiply(Inverse(icc::RGBToXYZ(kWidePrimaries)).value(), icc::RGBToXYZ(icc::kSRGBPrimaries));
  for (const icc::ProfileBuilder& source : {MatrixProfileV4(), TableRGBProfileV4()}) {
    const auto records = Records(Sequence({source, WideProfile(2)}).MakeWorld());
    // Three curves decode the source, one matrix follows at index 3, and three curves encode the
    // destination. Index 1 is therefore green, with channels counted from 0.
    ASSERT_EQ(records.size(), 7U);
    EXPECT_EQ(records[1].values.curve.channel, 1U);
    EXPECT_NEAR(records[1].values.curve.gamma, 2.4, 1e-4);
    EXPECT_EQ(records[3].kind, kCMParametricMatrix);
    EXPECT_NEAR(records[3].values.matrix[0][0], product[0][0], 1e-3);
    // The destination is entered backwards, so its gamma of 2 appears as 1 / 2.
    EXPECT_EQ(records[6].values.curve.gamma, 0.5);
  }
  EXPECT_THAT(Records(Sequence({MatrixProfile(), PressProfile()}).MakeWorld()), testing::IsEmpty());
}

// The function keeps the address of factor and reads it at each call, so factor must outlive it.
// The constants below do; a temporary would leave a dangling pointer. The cast only fits the
// context's type, as scale does not write.
Ref<PXFunction> Scaling(const float& factor) {
  const auto scale = [](float input, void* context) {
    return input * *static_cast<float*>(context);
  };
  return Ref<PXFunction>::Adopt(PXFunctionNew(scale, const_cast<float*>(&factor), nullptr));
}

constexpr float kHalf = 0.5;
constexpr float kQuarter = 0.25;

// The inks for red 175, green 135 and blue 95, whose gray part is 80.
Bytes Inks(const World& world, PXFunction* blackGeneration, PXFunction* undercolorRemoval) {
  Bytes rgb = {175, 135, 95};
  Bytes cmyk(4);
  CMBitmap source = Row(rgb, 3, kCMLayoutRGB8);
  CMBitmap destination = Row(cmyk, 4, kCMLayoutCMYK8);
  // The curves travel as integers in a record marked with the CMM's signature. A null function
  // becomes 0, which asks for the default behaviour.
  CMTaggedRefCon curves = {kCMBuiltInCMM, reinterpret_cast<uintptr_t>(blackGeneration),
                           reinterpret_cast<uintptr_t>(undercolorRemoval)};
  EXPECT_EQ(CWMatchBitmap(world.get(), &source, nullptr, &curves, &destination), kCMSuccess);
  return cmyk;
}

TEST(BuiltInCMM, EachJobBringsItsOwnBlackCurves) {
  const Ref<PXFunction> half = Scaling(kHalf);
  const Ref<PXFunction> quarter = Scaling(kQuarter);
  World world = Separation().MakeWorld();
  // The complements of the pixel are 80, 120 and 160, with a gray part of 80. Half of that gives
  // black 40, and a quarter, 20, is taken off each colour, leaving 60, 100 and 140.
  EXPECT_THAT(Inks(world, half.get(), quarter.get()), ElementsAre(60, 100, 140, 40));
  // Without curves the whole gray part moves into black: 80 less from each colour and 80 black.
  // The next case replaces only the black curve, so black falls to 20 while the colours stay.
  EXPECT_THAT(Inks(world, nullptr, nullptr), ElementsAre(0, 40, 80, 80));
  EXPECT_THAT(Inks(world, quarter.get(), nullptr), ElementsAre(0, 40, 80, 20));
  // The world holds on to the last curve after the job has ended. The count is 2 although two jobs
  // used this curve, and it has to fall back to 1 once the world is gone.
  EXPECT_EQ(PXReferenceCount(quarter.get()), 2U);
  world = nullptr;
  EXPECT_EQ(PXReferenceCount(quarter.get()), 1U);
}

TEST(BuiltInCMM, ThreadsShareAWorldWithDifferentBlackCurves) {
  const World world = Separation().MakeWorld();
  // Declared after world, so the threads are joined before the world they refer to is destroyed.
  std::vector<std::jthread> threads;
  for (const float* factor : {&kHalf, &kQuarter, &kHalf, &kQuarter}) {
    // The pointer is captured by value because the loop variable moves on while the thread is
    // running.
    threads.emplace_back([&world, factor] {
      for (int job = 0; job < 50; ++job) {
        // Black is 80 * 0.5 = 40 or 80 * 0.25 = 20. A curve that leaked from one thread's job into
        // another's would show the wrong one of the two.
        EXPECT_EQ(Inks(world, Scaling(*factor).get(), nullptr)[3], 80 * *factor);
      }
    });
  }
}

TEST(BuiltInCMM, TracesWorldsAndJobsButNotLinks) {
  RUN_IN_A_FRESH_PROCESS();
  const ScopedVariable level("ZELPHCMM_LOG", "2");
  const ScopedVariable toOutput("ZELPHCMM_LOG_STDOUT", "1");
  const ScopedVariable timing("ZELPHCMM_TIME", "1");
  const ScopedVariable update("ZELPHCMM_UPDATEPREFS", "1");
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // The order of these three calls matters: a job that works, a set that is refused, then a link.
  // The trace has to end with the refusal, which proves that making the link added nothing.
  Inks(Separation().MakeWorld(), nullptr, nullptr);
  Sequence({MatrixProfile(), LinkProfile()}).Status();
  NCWNewLinkProfile(Ref<CMProfile>().Out(), nullptr, Separation().Set(), nullptr, nullptr);
  EXPECT_THAT(testing::internal::GetCapturedStderr(),
              HasSubstr(") : Zelph CMM CWMatchBitmap size 1\t: rusage = "));
  const std::string trace = testing::internal::GetCapturedStdout();
  // The signatures appear with their bytes reversed, so the RGB source reads as BGR after a space
  // and CMYK reads as KYMC.
  for (const char* line : {"ConversionManager::GetColorConvType = 2\n",
                           "CMMFinishUpConcat ColorWorldData : src =  BGR dst = KYMC quality = 0, ",
                           "DoNConcatInit end : no error\n", "DoMatchBitmap return status = 0\n",
                           "DoNConcatInit error : -178 \n"}) {
    EXPECT_THAT(trace, HasSubstr(line));
  }
  EXPECT_THAT(trace, testing::EndsWith("-178 \n"));
}

}  // namespace
}  // namespace lumivane::test
