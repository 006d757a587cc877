// Who answers a request, what is refused and when, and the two small answers.
#include "tests/services/postscript/fixtures.h"
#include "tests/support/processes.h"

namespace lumivane::test {
namespace {

using namespace icc;

// Sends sound, damaged and unsuitable profiles to the PostScript requests and checks the status,
// the results and the run of calls to the procedure. A complete answer is an open, the writes and
// a close; many unsuitable profiles are refused before the open, while damage found later leaves
// an open without a close. The builders here produce such input: cut tags, tables with a shape but
// no content, and a press with tables for only some intents. Later tests cover a failing
// procedure, the memory estimate, version 4 profiles, size limits and a CMM that answers in the
// library's place.
Bytes Cut(Bytes tag) {
  tag.pop_back();
  return tag;
}

// Only as much of an 'mft1' tag as tells its shape, followed by zeros.
Bytes BlankTable(uint8_t inputs, uint8_t outputs, uint8_t gridPoints, size_t zeros) {
  BigEndianWriter tag;
  return tag.TagType(kCMTypeLut8).U8(inputs).U8(outputs).U8(gridPoints).Zeros(zeros).Finish();
}

ProfileBuilder Press(CMFourCC connection = kCMSpaceLab) {
  // There is no table for the saturation intent, and one of the refusals relies on that.
  return ProfileBuilder(kCMClassOutput, kCMSpaceCMYK, connection)
      .Describe("Press")
      .Set(kCMTagAToB0, Lut16Tag(Corners(4, 3)))
      .Set(kCMTagBToA0, Lut16Tag(Corners(3, 4)))
      .Set(kCMTagBToA1, Lut8Tag(Corners(3, 4)));
}

ProfileBuilder GrayPrinter() { return AsPrinter(GrayProfile()); }

ProfileBuilder WithIlluminant(ProfileBuilder profile, const icXYZNumber& illuminant) {
  profile.Header().illuminant = illuminant;
  return profile;
}

struct Refusal {
  const char* name;
  Recording seen;
  CMStatus status = kCMMalformedProfile;
};

TEST(PostScriptRequests, UnsuitableProfilesAreRefusedBeforeTheOpen) {
  // Flags of 3 combine 1 and 2, which are accepted one at a time. Intents end at 3, so 4 names
  // none. The 11 bytes are one short of the type, reserved word and flag, four bytes each, that
  // precede a stored program.
  const Refusal cases[] = {
      {"encoding", ColorSpace(Press(), 3), kCMBadParameter},
      {"encoding of a dictionary", Rendering(Press(), kCMIntentPerceptual, 3), kCMBadParameter},
      {"link", ColorSpace(LinkProfile())},
      {"intent", ColorSpace(WithIntent(Press(), 4))},
      {"no gray curve", ColorSpace(GrayProfile().Remove(kCMTagGrayCurve))},
      {"five colours", ColorSpace(With(Press(), &icHeader::dataSpace, kCMSpace5Color))},
      {"no colorant", ColorSpace(WideProfile().Remove(kCMTagBlueColorant))},
      {"short stored array", ColorSpace(Press().Set(kCMTagPostScriptColorSpace, Bytes(11)))},
      {"no view", ColorSpace(MatrixProfileV4().Remove(kCMTagWhitePoint))},
      {"no printer", Rendering(GrayProfile())},
      {"intent of a dictionary", Rendering(Press(), 4)},
      {"no table for the intent", Rendering(Press(), kCMIntentSaturation)},
      {"gray printer without curve", Rendering(GrayPrinter().Remove(kCMTagGrayCurve))},
      {"Lab printer", Rendering(With(Press(), &icHeader::dataSpace, kCMSpaceLab))},
      {"connection", Rendering(Press(kCMSpaceLuv))},
      {"short stored dictionary", Rendering(Press().Set(kCMTagPostScriptRendering0, Bytes(11)))},
  };
  for (const auto& [name, seen, status] : cases) {
    EXPECT_EQ(seen.status, status) << name;
    EXPECT_THAT(seen.commands, testing::IsEmpty()) << name;
  }
}

TEST(PostScriptRequests, DamagedTagsEndTheTextWithoutAClose) {
  const auto source = [](const Bytes& table) {
    return ColorSpace(Press().Set(kCMTagAToB0, table));
  };
  const auto white = [](const Vector3& xyz) {
    return GrayPrinter().Set(kCMTagWhitePoint, XYZTag(xyz));
  };
  const auto curve = [](const Bytes& tag) { return GrayPrinter().Set(kCMTagGrayCurve, tag); };
  // The blank tables are sized for the check they aim at. A grid of 255 points in four directions
  // would need 255^4 * 3, over 12 billion bytes, against the 4000 present. The grid of 128 has its
  // 128^3 * 4 = 8388608 bytes and its curves, so it is long enough, but a slice of 128 * 128 * 4 =
  // 65536 bytes is one more than a 16 bit length can hold.
  const Refusal cases[] = {
      {"connection", ColorSpace(Press(kCMSpaceLuv))},
      {"gray connection", Rendering(AsPrinter(GrayProfile(2, kCMSpaceLuv)))},
      {"inputs", source(Lut16Tag(Corners(3, 3)))},
      {"outputs", source(Lut16Tag(Corners(4, 2)))},
      {"short table", source(Cut(Lut16Tag(Corners(4, 3))))},
      {"huge grid", source(BlankTable(4, 3, 255, 4000))},
      {"one grid point", source(BlankTable(4, 3, 1, 4000))},
      {"no table at all", source(TextTag(std::string(4000, '\3')))},
      {"gray table", ColorSpace(GrayProfile().Set(kCMTagAToB0, Lut8Tag(Corners(1, 1))))},
      {"gray table of no known type", ColorSpace(GrayProfile().Set(kCMTagAToB0, TextTag("gray")))},
      {"inks", Rendering(Press().Set(kCMTagBToA0, Lut16Tag(Corners(3, 3))))},
      {"slice too long for a token",
       Rendering(Press().Set(kCMTagBToA0, BlankTable(3, 4, 128, 8'400'000)), kCMIntentPerceptual,
                 kCMPostScriptEightBit)},
      {"missing curve", ColorSpace(WideProfile().Remove(kCMTagGreenCurve))},
      {"short curve", ColorSpace(curve(Cut(SampledCurveTag(SRGBToLinear, 9))))},
      {"other curve", Rendering(curve(ParametricCurveTag(0, {2.2})))},
      {"gamma 0", Rendering(curve(GammaCurveTag(0)))},
      {"no white", ColorSpace(Press().Remove(kCMTagWhitePoint)), kCMTagNotFound},
      {"tiny Y", ColorSpace(white({1, 7.0 / 65536, 1}))},
      {"zero Z", Rendering(white({1, 1, 0}), kCMIntentAbsolute)},
      {"huge X", ColorSpace(white({30000, 0.5, 1}))},
      {"zero illuminant", Rendering(WithIlluminant(Press(), {0, 0x10000, 0x10000}))},
      {"huge ratio", ColorSpace(WithIlluminant(white({9, 1, 1}), {8, 0x10000, 0x10000}))},
  };
  for (const auto& [name, seen, status] : cases) {
    EXPECT_EQ(seen.status, status) << name;
    EXPECT_EQ(seen.Count(kFlattenOpenWrite), 1) << name;
    EXPECT_EQ(seen.Count(kFlattenClose), 0) << name;
  }
}

TEST(PostScriptRequests, AProcedureThatFailsGetsItsStatusBackAndNoFurtherCall) {
  const ProfileBuilder stored = Press().Set(kCMTagPostScriptColorSpace, StoredTag(1, "/Device"));
  // These take different routes: a version 4 profile seen through a view, a gray one without
  // tables, and a stored program passed on. Each serves as both source and printer, so each must
  // be of the output class.
  for (const ProfileBuilder& builder : {AsVersion4(Press()), GrayPrinter(), stored}) {
    const auto profile = OpenBuilt(builder);
    const std::function<CMStatus(Recording&)> requests[] = {
        [&](Recording& r) { return CMGetPS2ColorSpace(profile.get(), 1, r.Take, &r, nullptr); },
        [&](Recording& r) {
          return CMGetPS2ColorRendering(profile.get(), profile.get(), 2, r.Take, &r, nullptr);
        }};
    for (const auto& request : requests) {
      Recording whole;
      ASSERT_EQ(request(whole), kCMSuccess);
      EXPECT_EQ(whole.commands.front(), kFlattenOpenWrite);
      EXPECT_EQ(whole.commands.back(), kFlattenClose);
      EXPECT_EQ(whole.Count(kFlattenWrite), whole.commands.size() - 2);
      // The first run, without a refusal, gives the number of calls; then each of them is refused
      // in turn, the open and the close included. If there were five, refusing the second would
      // have to return kRefusal after exactly two recorded commands, since a further call would be
      // recorded as a third.
      for (size_t call = 1; call <= whole.commands.size(); ++call) {
        Recording cut{.refusedCall = call};
        ASSERT_EQ(request(cut), Recording::kRefusal);
        ASSERT_EQ(cut.commands.size(), call);
      }
    }
  }
}

TEST(PostScriptRequests, MissingArgumentsStillClearTheResults) {
  const auto profile = OpenBuilt(Press());
  CMProfileRef press = profile.get();
  // The results start out nonzero so that clearing them shows, even though the arguments are
  // refused.
  CMBoolean flags[] = {1, 1, 1, 1};
  uint32_t size = 1;
  EXPECT_EQ(CMGetPS2ColorSpace(press, 0, nullptr, nullptr, &flags[0]), kCMBadParameter);
  EXPECT_EQ(CMGetPS2ColorRenderingIntent(nullptr, 0, Recording::Take, nullptr, &flags[1]),
            kCMBadParameter);
  EXPECT_EQ(CMGetPS2ColorRendering(press, nullptr, 0, Recording::Take, nullptr, &flags[2]),
            kCMBadParameter);
  EXPECT_EQ(CMGetPS2ColorRenderingVMSize(press, nullptr, &size, &flags[3]), kCMBadParameter);
  EXPECT_THAT(flags, testing::Each(0));
  EXPECT_EQ(size, 0);
  EXPECT_EQ(CMGetPS2ColorRenderingVMSize(press, press, nullptr, nullptr), kCMSuccess);
}

TEST(PostScriptRequests, IntentsHaveNamesWhateverTheFlags) {
  const std::string names[] = {"/Perceptual ", "/RelativeColorimetric ", "/Saturation ",
                               "/AbsoluteColorimetric ", ""};
  for (uint32_t intent = 0; intent < std::size(names); ++intent) {
    const bool known = !names[intent].empty();
    Recording seen;
    EXPECT_EQ(CMGetPS2ColorRenderingIntent(OpenBuilt(WithIntent(MatrixProfileV4(), intent)).get(),
                                           3, seen.Take, &seen, nullptr),
              known ? 0 : kCMMalformedProfile);
    EXPECT_EQ(seen.text, names[intent]);
    // A known intent takes an open, one write and a close. An unknown one is refused only after
    // the open.
    EXPECT_EQ(seen.commands.size(), known ? 3 : 1);
  }
}

TEST(PostScriptRequests, MemoryIsDeclaredOrEstimated) {
  // The tag is a count followed by pairs of intent and size. The pairs are written as given, so
  // the count can promise more or fewer than there are.
  const auto declared = [](uint32_t count, const std::vector<uint32_t>& pairs) {
    BigEndianWriter tag;
    tag.TagType(kCMTagPostScriptMemory).U32(count).Array(pairs);
    return Press().Set(kCMTagPostScriptMemory, tag.Finish());
  };
  // The absolute intent used below reads the table of the relative one, kCMTagBToA1. Only its
  // shape counts for the estimate, so 60 zeros do in place of full content.
  const auto grid = [](uint8_t points) {
    return Press().Set(kCMTagBToA1, BlankTable(3, 4, points, 60));
  };
  // The estimate jumps between 17 and 18 points and again between 33 and 34. A stored dictionary
  // of 100 bytes gives 8192 + 100 = 8392. Declared sizes are found by intent, not by position, so
  // the absolute intent, 3, gets 13; in the refused list of five pairs, the pair for 3 lies beyond
  // the count of 4.
  const std::pair<ProfileBuilder, uint32_t> cases[] = {
      {grid(17), 41441},
      {grid(18), 183668},
      {grid(33), 322151},
      {grid(34), 1338140},
      {GrayPrinter(), 8192},
      {Press().Set(kCMTagPostScriptRendering3, Bytes(100)), 8392},
      {declared(4, {0, 10, 1, 11, 3, 13, 2, 12}), 13},
      // These are refused.
      {declared(3, {0, 10, 1, 11, 3, 13}), 0},
      {declared(4, {0, 10, 1, 11, 2, 12, 4, 14, 3, 13}), 0},
      {declared(UINT32_MAX, {0, 10, 3}), 0},
      {Press().Remove(kCMTagBToA1), 0},
      {GrayProfile(), 0},
  };
  const auto source = OpenBuilt(WithIntent(WideProfile(), kCMIntentAbsolute));
  for (const auto& [printer, expected] : cases) {
    uint32_t size = 1;
    EXPECT_EQ(CMGetPS2ColorRenderingVMSize(source.get(), OpenBuilt(printer).get(), &size, nullptr),
              expected != 0 ? 0 : kCMMalformedProfile);
    EXPECT_EQ(size, expected);
  }
}

TEST(PostScriptRequests, Version4IsSeenThroughAViewThatLeavesTheProfileAlone) {
  EXPECT_EQ(ColorSpace(AsVersion4(WideProfile())).text, ColorSpace(WideProfile()).text);
  EXPECT_EQ(Rendering(AsVersion4(Press())).text, Rendering(Press()).text);

  const auto profile = OpenBuilt(PressProfile(kCMTypeLutAToB));
  Recording seen;
  uint32_t number = 0;
  CMBoolean modified = 1;
  EXPECT_EQ(CMGetPS2ColorSpace(profile.get(), 0, seen.Take, &seen, nullptr), kCMSuccess);
  EXPECT_EQ(CMGetPS2ColorRenderingVMSize(profile.get(), profile.get(), &number, nullptr),
            kCMSuccess);
  EXPECT_EQ(number, 41441);
  CMGetProfileRefCount(profile.get(), &number);
  CMProfileModified(profile.get(), &modified);
  // A count of 1 and an unmodified profile show that the requests kept no reference to the
  // caller's profile and left no change in it.
  EXPECT_EQ(number, 1);
  EXPECT_FALSE(modified);

  icHeader header;
  CMGetProfileHeader(profile.get(), &header);
  for (const uint32_t version : {0x03000000, 0x05000000}) {
    header.version = version;
    CMSetProfileHeader(profile.get(), &header);
    EXPECT_EQ(CMGetPS2ColorSpace(profile.get(), 0, seen.Take, &seen, nullptr), kCMMalformedProfile);
    EXPECT_EQ(CMGetPS2ColorRenderingIntent(profile.get(), 0, seen.Take, &seen, nullptr),
              kCMMalformedProfile);
  }
}

// Profiles of a few kilobytes whose tables are fine along one input once gave a hundred megabytes
// and more; a table holds no more than its points, however they lie.
TEST(PostScriptRequests, AGridFineAlongOneInputIsNotSentFineAlongAll) {
  constexpr size_t kMostText = 1 << 20;
  // With 255 points along all three inputs, the RGB table would hold 255^3 * 3, nearly 50 million
  // values; its own grid has 2 * 2 * 255 * 3 = 3060. The limit of 1 MiB lies between the two.
  const ProfileBuilder rgb = FineAlongOneInput(kCMClassInput, kCMSpaceRGB, {2, 2, 255});
  const ProfileBuilder cmyk =
      FineAlongOneInput(kCMClassOutput, kCMSpaceCMYK, {2, 2, 2, 75}, {2, 2, 2});
  const ProfileBuilder printer =
      FineAlongOneInput(kCMClassOutput, kCMSpaceCMYK, {2, 2, 2, 2}, {2, 2, 255});
  for (const Recording& seen : {ColorSpace(rgb), ColorSpace(cmyk), Rendering(printer)}) {
    EXPECT_EQ(seen.status, kCMSuccess);
    EXPECT_LT(seen.text.size(), kMostText);
  }

  // The estimate is that of the 17 points of a link's table.
  uint32_t size = 0;
  EXPECT_EQ(CMGetPS2ColorRenderingVMSize(OpenBuilt(WideProfile()).get(), OpenBuilt(printer).get(),
                                         &size, nullptr),
            kCMSuccess);
  EXPECT_EQ(size, 41441);
}

TEST(PostScriptRequests, NoStringIsLongerThanAnInterpreterTakes) {
  const auto gray = [](uint32_t entries) {
    return GrayProfile().Set(kCMTagGrayCurve,
                             SampledCurveTag([](double value) { return value; }, entries));
  };
  // A PostScript string holds at most 65535 bytes, so a curve of that many entries still passes
  // and one entry more is refused, under either of these flags.
  for (const uint32_t flags : {0, 2}) {
    EXPECT_EQ(ColorSpace(gray(65535), flags).status, kCMSuccess);
    const Recording seen = ColorSpace(gray(65536), flags);
    EXPECT_EQ(seen.status, kCMMalformedProfile);
    EXPECT_EQ(seen.Count(kFlattenClose), 0);
    EXPECT_EQ(seen.text.find("\n>"), std::string::npos);
  }
}

TEST(PostScriptRequests, TheSourcesCMMAnswersFirstAndTheLibraryWhenItFails) {
  RUN_IN_A_FRESH_PROCESS();
  CMMScript& cmm = InstallCMM(kTestCMM);
  // Only the source is given the test CMM in its header, so it is the source that decides who is
  // asked.
  const auto source = OpenBuilt(With(WideProfile(), &icHeader::cmmType, kTestCMM));
  const auto printer = OpenBuilt(GrayPrinter());
  CMStatus answer = kCMSuccess;
  // Both members share this function, which opens the output and never closes it, so that its
  // calls can be told from the library's. `answer` is captured by reference and changes with the
  // loop below.
  cmm.getPS2ColorSpace = cmm.getPS2ColorRenderingIntent =
      [&](CMProfileRef profile, uint32_t flags, CMFlattenUPP procedure, void* refCon) {
        EXPECT_EQ(profile, source.get());
        EXPECT_EQ(flags, 0x12);
        int32_t size = 0;
        procedure(kFlattenOpenWrite, &size, nullptr, refCon);
        return answer;
      };
  cmm.getPS2ColorRendering = [&](CMProfileRef from, CMProfileRef to, auto... rest) {
    EXPECT_EQ(to, printer.get());
    return cmm.getPS2ColorSpace(from, rest...);
  };
  // Adding instead of assigning shows what the size was on entry: it starts at 5, and a result of
  // 77 rather than 82 means that it was cleared first.
  cmm.getPS2ColorRenderingVMSize = [&](CMProfileRef, CMProfileRef, uint32_t* size) {
    *size += 77;
    return answer;
  };

  for (const bool answers : {true, false}) {
    answer = answers ? kCMSuccess : kCMNotImplemented;
    Recording seen;
    CMBoolean passedOver[] = {2, 2, 2, 2};
    uint32_t size = 5;
    CMProfileRef from = source.get();
    const CMStatus statuses[] = {
        CMGetPS2ColorSpace(from, 0x12, seen.Take, &seen, &passedOver[0]),
        CMGetPS2ColorRenderingIntent(from, 0x12, seen.Take, &seen, &passedOver[1]),
        CMGetPS2ColorRendering(from, printer.get(), 0x12, seen.Take, &seen, &passedOver[2]),
        CMGetPS2ColorRenderingVMSize(from, printer.get(), &size, &passedOver[3])};
    EXPECT_THAT(statuses, testing::Each(kCMSuccess));
    // Each flag starts at 2 and must become 1 when the CMM answered and 0 when the library did.
    EXPECT_THAT(passedOver, testing::Each(answers));
    // Three requests open through the CMM. When it fails, the library opens again for each, which
    // makes six, and only the library closes.
    EXPECT_EQ(seen.Count(kFlattenOpenWrite), answers ? 3 : 6);
    EXPECT_EQ(seen.Count(kFlattenClose), answers ? 0 : 3);
    EXPECT_EQ(size, answers ? 77 : 8192);
    EXPECT_EQ(cmm.openInstances, 0);
  }
}

}  // namespace
}  // namespace lumivane::test
