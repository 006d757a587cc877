/*
 * Checks how a profile set becomes the list of conversion steps that a color world is built from.
 * Profiles built in memory go in through FromSpecs, where each entry carries its own transform tag
 * and intent, or through FromList, where the engine has to derive both. The tests then read single
 * fields back over all steps and compare them as numbers. Later tests cover the removal of steps
 * that cancel out, container profiles that expand into several steps, the sequence tag, and the
 * trace that the engine writes while it reads a set.
 */
#include <filesystem>
#include <functional>

#include "cmm/core/profiles/profile_info_container.h"
#include "cmm/core/runtime/preferences.h"
#include "platform/base/big_endian_writer.h"
#include "platform/folders/folders.h"
#include "tests/cmm/core/model_fixture.h"
#include "tests/support/profile_sets.h"

namespace lumivane::cmm {
namespace {

using namespace icc;
using namespace test;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

using Steps = CMMProfileInfoContainer;
using Numbers = std::vector<int>;

class Sequences : public ModelFixture {
 protected:
  Steps FromSpecs(const std::vector<ConcatProfileSpec>& specs, uint32_t flags = 0) {
    return {ProfileSet(specs, flags, flags).get(), memory_};
  }

  // A plain list has no transform tags, so AdjustProfileInfo must run before the types mean
  // anything: it settles them from the device classes and the positions. With gamut set, the last
  // step becomes a gamut check.
  Steps FromList(const std::vector<CMProfileRef>& profiles, bool gamut = false) {
    Steps steps(LegacySet(profiles).get(), memory_);
    steps.AdjustProfileInfo(gamut);
    return steps;
  }

  // The cast to int lets one matcher type serve enums, intents and flags.
  template <class Field>
  static Numbers Each(const Steps& steps, Field CMMProfileInfo::*field) {
    Numbers values;
    for (const CMMProfileInfo& step : steps) values.push_back(static_cast<int>(step.*field));
    return values;
  }
  static Numbers Types(const Steps& steps) { return Each(steps, &CMMProfileInfo::conversionType); }
  static Numbers Intents(const Steps& steps) {
    return Each(steps, &CMMProfileInfo::renderingIntent);
  }

  CMProfileRef WithIntent(ProfileBuilder profile, uint32_t intent) {
    profile.Header().renderingIntent = intent;
    return Opened(profile);
  }
};

TEST_F(Sequences, DeviceClassesGiveTheStepsOfAList) {
  CMProfileRef display = Opened(MatrixProfile()), press = Opened(PressProfile()),
               link = Opened(LinkProfile()), abstract = Opened(AbstractProfile()),
               names = Opened(NamedColorProfile());
  // Type 1 leads from the device to the PCS, 2 from the PCS to the device, and 3 stays in the PCS.
  // The first press stands in the middle, so it becomes a round trip, while the last one ends the
  // list as 2.
  EXPECT_THAT(Types(FromList({display, abstract, press, press})), ElementsAre(1, 3, 3, 2));
  // A link, type 5, starts and ends in device colors. The press before it therefore has to leave
  // the PCS, and the press after it has to enter it again, which makes it 1 even at the end of the
  // list.
  EXPECT_THAT(Types(FromList({display, press, link, press})), ElementsAre(1, 2, 5, 1));
  EXPECT_THAT(Types(FromList({names, names, names})), ElementsAre(6, 3, 8));
  EXPECT_THAT(Types(FromList({display, link}, true)), ElementsAre(1, 4));
  // The display leaves the colors in the PCS, where a link cannot pick them up.
  EXPECT_EQ(STATUS_OF(FromList({display, link})), kCMBadParameter);
  EXPECT_EQ(STATUS_OF(FromList({link, names})), kCMBadParameter);
  EXPECT_EQ(STATUS_OF(FromList({abstract, display})), kCMMalformedProfile);

  EXPECT_EQ(FromList({display, press}).GetMaxNofChannels(), 4);
  // A last step that only checks the gamut puts out no inks, so the widest step left has the three
  // channels of RGB or of the PCS.
  EXPECT_EQ(FromList({display, press}, true).GetMaxNofChannels(), 3);
}

TEST_F(Sequences, TransformTagsGiveTheStepsOfASet) {
  CMProfileRef display = Opened(MatrixProfile()), names = Opened(NamedColorProfile());
  // A lone named profile goes from the index right to device colors, type 7. With another step
  // after it, it stops at the PCS, type 6. The link gets type 5 although its transform tag is 9.
  EXPECT_THAT(Types(FromSpecs({{0, 1, names}})), ElementsAre(7));
  EXPECT_THAT(Types(FromSpecs({{0, 1, names}, {0, 2, names}, {0, 9, Opened(LinkProfile())}})),
              ElementsAre(6, 2, 5));
  EXPECT_EQ(STATUS_OF(FromSpecs({{0, 1, display}, {0, 1, names}})), kCMBadParameter);
  // Transform tag 4 is refused in a set, although a list may end in a step of type 4.
  EXPECT_EQ(STATUS_OF(FromSpecs({{0, 1, display}, {0, 4, display}})), kCMBadParameter);
}

TEST_F(Sequences, IntentsComeFromTheSetOrFromThePreviousProfile) {
  CMProfileRef two = WithIntent(MatrixProfile(), 2), seven = WithIntent(MatrixProfile(), 7);
  constexpr uint32_t kOwn = kCMIntentFromProfile;
  // Intents outside 0 to 3 turn into 0, whether they come from the header, like the 7 of the
  // second entry, or from the set, like the 4 of the third. Only the first entry takes a usable
  // intent from its own profile.
  EXPECT_THAT(Intents(FromSpecs({{kOwn, 1, two}, {kOwn, 3, seven}, {4, 3, two}, {3, 2, two}})),
              ElementsAre(2, 0, 0, 3));
  // In a list the first step uses its own header and each later one the header before it: 2, then
  // 2 from the first profile, then the 7 of the second, which becomes 0.
  EXPECT_THAT(Intents(FromList({two, seven, two})), ElementsAre(2, 2, 0));
}

TEST_F(Sequences, OnlyStepsThatUndoEachOtherAreRemoved) {
  const ProfileBuilder press = PressProfile(kCMTypeLutAToB);
  ProfileBuilder heavier = press;
  Bytes& table = heavier.Tag(kCMTagBToA2);
  // Flips one bit in a table for intent 2, while the step that uses this profile below asks for
  // intent 0. The pair must stay all the same, so the comparison covers tables that the steps do
  // not use. Removing AToB2 has the same effect.
  table[table.size() / 2] ^= 1;
  CMProfileRef a = Opened(press), twin = Opened(ProfileBuilder(press).Describe("Twin")),
               other = Opened(heavier), display = Opened(MatrixProfile());

  // A round trip through the press, right after the press itself, goes when both have intent 0 and
  // stays when its intent is 1. The display's round trip goes although its neighbor has another
  // intent. In the last case nothing remains: two round trips and the closing step all undo the
  // first one.
  const std::pair<std::vector<ConcatProfileSpec>, Numbers> cases[] = {
      {{{0, 1, a}, {1, 2, twin}}, {}},
      {{{0, 1, a}, {0, 2, other}}, {1, 2}},
      {{{0, 1, a}, {0, 2, Opened(ProfileBuilder(press).Remove(kCMTagAToB2))}}, {1, 2}},
      {{{0, 1, a}, {0, 3, a}, {0, 2, display}}, {1, 2}},
      {{{0, 1, a}, {1, 3, a}, {0, 2, display}}, {1, 3, 2}},
      {{{0, 1, a}, {1, 3, display}, {2, 2, display}}, {1, 2}},
      {{{0, 1, a}, {0, 3, a}, {0, 3, a}, {0, 2, a}}, {}},
  };
  for (const auto& [specs, expected] : cases) {
    Steps steps = FromSpecs(specs);
    steps.EliminateNULLTransforms();
    EXPECT_EQ(Types(steps), expected);
  }

  // Two equal profiles would cancel out, but the broken curve is reported instead of vanishing
  // together with the steps.
  CMProfileRef damaged = Opened(MatrixProfile().Set(kCMTagRedCurve, Bytes(12)));
  EXPECT_EQ(STATUS_OF(FromList({damaged, damaged}).EliminateNULLTransforms()), kCMMalformedProfile);
}

TEST_F(Sequences, AContainerProfileIsReplacedByItsSteps) {
  ProfileBuilder container = ContainerProfile(
      kCMSpaceGray, kCMSpaceXYZ,
      {DeviceStep(FourCC("gTor")), EmbeddedProfileStep(1, MatrixProfile().Build())});
  // This step must not show up: the result below has the two steps of the list and the wide
  // profile, and nothing for aa05.
  container.Set(FourCC("aa05"), DeviceStep(FourCC("rToc")));
  container.Set(kCMTagGrayCurve, GammaCurveTag(2));

  const Steps steps = FromSpecs({{2, 1, Opened(container)}, {1, 2, Opened(WideProfile())}},
                                kCMFlagBlackPointCompensation);
  ASSERT_THAT(Types(steps), ElementsAre(5, 1, 2));
  // Both steps of the container take over the intent 2 of its entry in the set. Black point
  // compensation, asked for the whole set, reaches only the last step.
  EXPECT_THAT(Intents(steps), ElementsAre(2, 2, 1));
  EXPECT_THAT(Each(steps, &CMMProfileInfo::blackPointCompensation), ElementsAre(0, 0, 1));
  // A device step has no embedded profile behind it; its four characters alone select the
  // conversion, here from gray to RGB.
  EXPECT_EQ(steps[0].profile->GetDevConv(), CMMDevConvType::kGrayToRGB);
  EXPECT_EQ(steps[0].profile->GetColorSpace(), kCMSpaceGray);
  EXPECT_TRUE(steps[1].profile->Usable());

  Bytes cut = EmbeddedProfileStep(1, MatrixProfile().Build());
  cut.resize(cut.size() - 8);
  // Three ways to break the first step: an embedded profile that ends 8 bytes early, a profile
  // step without a profile, and a conversion that the engine does not know. Each Set replaces the
  // step of the round before.
  for (const Bytes& step : {cut, DeviceStep(FourCC("prof")), DeviceStep(FourCC("what"))}) {
    EXPECT_EQ(STATUS_OF(FromList({Opened(container.Set(FourCC("aa01"), step))})),
              kCMMalformedProfile);
  }
}

TEST_F(Sequences, StepsWhoseTagsHoldTheSameBytesShareOneProfile) {
  const Bytes darker = EmbeddedProfileStep(3, AbstractProfile().Build());
  const Bytes darkest = EmbeddedProfileStep(3, AbstractProfile(0.25).Build());
  const ProfileBuilder container = ContainerProfile(
      kCMSpaceRGB, kCMSpaceLab,
      {EmbeddedProfileStep(1, MatrixProfile().Build()), darker, darker, darkest, darker});
  const Steps steps = FromList({Opened(container), Opened(MatrixProfile())});
  ASSERT_THAT(Types(steps), ElementsAre(1, 3, 3, 3, 3, 2));
  // Equal steps share a profile even with a different one between them, as the fifth step shows.
  // The matrix profile at both ends is not shared: one copy is embedded in the container, and the
  // other was opened by itself.
  EXPECT_EQ(steps[1].profile.get(), steps[2].profile.get());
  EXPECT_EQ(steps[1].profile.get(), steps[4].profile.get());
  EXPECT_NE(steps[1].profile.get(), steps[3].profile.get());
  EXPECT_NE(steps[0].profile.get(), steps[5].profile.get());
}

TEST_F(Sequences, TheSequenceTagTakesDescriptionsOfAnyLength) {
  // This description stops after its two characters, without the Unicode and script parts that
  // normally follow. The model description is worse, three bytes that do not even hold a type. The
  // first must still give its text, and the second must come out as empty.
  const Bytes maker = {'d', 'e', 's', 'c', 0, 0, 0, 0, 0, 0, 0, 2, 'M', 0};
  ProfileBuilder described = MatrixProfile();
  described.Set(kCMTagManufacturerDescription, maker).Set(kCMTagModelDescription, Bytes(3, 0xFF));
  described.Set(kCMTagTechnology, BigEndianWriter().TagType(0).U32(FourCC("CRT ")).Finish());
  described.Header().model = 7;

  BigEndianWriter expected;
  expected.TagType(kCMTypeProfileSequence).U32(2);
  expected.U32(0).U32(7).Zeros(8).U32(FourCC("CRT ")).Text("M").Zeros(6).Zeros(4);
  // The wide profile has none of these tags, so its whole entry is zeros.
  expected.Zeros(24).Zeros(3 + 7);
  const Steps steps = FromList({Opened(described), Opened(WideProfile())});
  EXPECT_EQ(steps.MakeSequenceDescTag()->GetWholeCloth(), expected.Finish());
}

std::optional<std::string> DescriptionOf(CMProfileRef profile) {
  std::array<char, 256> text{};
  // Passing one less than the size keeps the final zero of the array, so the text is terminated at
  // any length.
  uint32_t count = text.size() - 1;
  if (CMGetProfileDescriptions(profile, text.data(), &count, nullptr, nullptr, nullptr, nullptr) !=
      kCMSuccess) {
    return std::nullopt;
  }
  return text.data();
}

// The copy goes into the private world, as /var/tmp would.
std::filesystem::path NamelessCopy() {
  return std::filesystem::path(SharedLastingFolder()) / "UnknownProfile.icc";
}

// Logging is a setting of the whole process, so it is switched off again before the captured text
// is returned; otherwise later tests would write traces too.
std::string TraceOf(const std::function<void()>& work) {
  setenv("ZELPHCMM_LOG_STDOUT", "", 1);
  GetPrefs().log = 1;
  testing::internal::CaptureStdout();
  work();
  GetPrefs().log = 0;
  unsetenv("ZELPHCMM_LOG_STDOUT");
  return testing::internal::GetCapturedStdout();
}

TEST_F(Sequences, TracingDescribesEveryProfile) {
  // A copy left by an earlier run would let the checks below pass without this trace writing one.
  std::filesystem::remove(NamelessCopy());
  const ProfileBuilder display = MatrixProfile().Set(kCMTagBlueColorant, XYZTag({1, -1, 0}));
  CMProfileRef nameless = Opened(MatrixProfile().Remove(kCMTagDescription));
  const std::string log = TraceOf([&] {
    FromSpecs({{kCMIntentFromProfile, 1, Opened(display)}, {0, 2, nameless}});
  });

  // Only the copy that is kept for the reader of the log gets a name, and only that reader may
  // read it.
  EXPECT_THAT(log, HasSubstr("pcs = XYZ  desc = NULL\n"));
  EXPECT_EQ(DescriptionOf(nameless), std::nullopt);
  EXPECT_EQ(DescriptionOf(OpenAt(PathLocation(NamelessCopy())).get()), "Unknown profile");
  EXPECT_EQ(std::filesystem::status(NamelessCopy()).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  EXPECT_THAT(log, HasSubstr(") :  CMMProfileInfoContainer (0x"));
  // The intent that stands for the profile's own prints as a signed number, hence -1.
  EXPECT_THAT(log, HasSubstr(" transformTag = 1 intent = -1\n"));
  EXPECT_THAT(log, HasSubstr("deviceClass = mntr colorSpace = RGB  pcs = XYZ  desc = Matrix\n"));
  // The values are fixed point with 16 fraction bits: 1 is 0x00010000, and -1 is 0xffff0000 in
  // two's complement.
  EXPECT_THAT(log, HasSubstr("BlueColorantTag : (0x00010000, 0xffff0000, 0x00000000)\n"));
}

// A description, and a link in the shared folder, may both come from a stranger.
TEST_F(Sequences, TracingWritesNoLineAndNoFileThatAProfileChooses) {
  const std::filesystem::path victim = NewFolder() / "victim";
  std::filesystem::remove(NamelessCopy());
  // The target does not exist, so a write that follows the link would create it, and the check for
  // the file would see that.
  std::filesystem::create_symlink(victim, NamelessCopy());
  const ProfileBuilder forger = MatrixProfile().Describe("Matrix\nPROCESS (1) : \x1b[2Kforged\\");
  CMProfileRef nameless = Opened(MatrixProfile().Remove(kCMTagDescription));
  const std::string log = TraceOf([&] { FromList({Opened(forger), nameless}); });

  // Control characters turn into a backslash, an x and two hex digits, which keeps the description
  // on one line. A backslash of the text itself is doubled, so that it cannot be taken for the
  // start of such an escape.
  EXPECT_THAT(log, HasSubstr("pcs = XYZ  desc = Matrix\\x0aPROCESS (1) : \\x1b[2Kforged\\\\\n"));
  EXPECT_THAT(log, Not(HasSubstr("\nPROCESS (1)")));
  EXPECT_FALSE(std::filesystem::exists(victim));
  EXPECT_TRUE(std::filesystem::is_symlink(NamelessCopy()));
  // A write that is given up must clear away its draft as well.
  for (const auto& item : std::filesystem::directory_iterator(NamelessCopy().parent_path())) {
    EXPECT_FALSE(item.path().filename().string().starts_with(".lv-draft")) << item;
  }
  std::filesystem::remove(NamelessCopy());
}

}  // namespace
}  // namespace lumivane::cmm
