/*
 * Makes colour worlds and link profiles from a pair, a newer set or an older set, and checks which
 * CMM serves, what reaches it and what comes back on failure. The fixture installs two scripted
 * CMMs; a test sets hooks on them, creates a world, and reads the chosen CMM and the spaces from
 * the text that Describe returns. TearDown then checks that no instance stays open and no profile
 * reference is left over, so a leak fails the test that caused it. Each test runs in a fresh
 * process.
 */
#include <gmock/gmock.h>

#include "tests/support/plugin_worlds.h"
#include "tests/support/processes.h"
#include "tests/support/sample_profiles.h"

namespace lumivane::test {
namespace {

using testing::ElementsAre;
using testing::EndsWith;
using testing::FieldsAre;

constexpr CMFourCC kOtherCMM = FourCC("othr");
constexpr CMStatus kScriptedFailure = -7777;

// Adopt takes over the reference that the copy call returns, so the text is released here. The
// text begins with the world's address, which is why most tests compare only its end.
std::string Describe(const World& world) {
  const auto text = Ref<PXString>::Adopt(PXCopyDebugText(world.get()));
  return text ? PXStringUTF8(text.get()) : "no world";
}

class WorldCreation : public testing::Test {
 protected:
  void TearDown() override {
    // The world must go first, since it keeps its CMM's instance open.
    world = nullptr;
    EXPECT_EQ(cmm.openInstances, 0);
    EXPECT_EQ(other.openInstances, 0);
    for (const auto* profile : {&display, &printer, &link, &abstract}) {
      // Only the fixture's own reference may be left; a profile still held by a finished or failed
      // creation would count 2 or more.
      EXPECT_EQ(PXReferenceCount(profile->get()), 1u);
    }
  }

  CMMScript& cmm = InstallCMM(kTestCMM);
  CMMScript& other = InstallCMM(kOtherCMM, CMMEntries::kListsOnly);
  // The display profile names one CMM and the printer profile the other, so the CMM that serves
  // tells which profile was consulted.
  const Ref<CMProfile> display = BareProfile(kCMClassDisplay, kCMSpaceRGB, kOtherCMM);
  const Ref<CMProfile> printer = BareProfile(kCMClassOutput, kCMSpaceCMYK, kTestCMM, kCMSpaceLab);
  const Ref<CMProfile> link = BareProfile(kCMClassLink, kCMSpaceCMYK, kTestCMM, kCMSpaceGray);
  const Ref<CMProfile> abstract = BareProfile(kCMClassAbstract, kCMSpaceLab, 0, kCMSpaceLab);
  World world;
};

TEST_F(WorldCreation, APairFallsToTheDestinationsCMMAndThenToTheSources) {
  RUN_IN_A_FRESH_PROCESS();
  // Succeeds only for this very pair in this order, so swapped or replaced profiles would send the
  // choice on to another CMM.
  cmm.init = [&](CMProfileRef source, CMProfileRef destination) {
    return source == display.get() && destination == printer.get() ? kCMSuccess : kScriptedFailure;
  };
  ASSERT_EQ(NCWNewColorWorld(world.Out(), display.get(), printer.get()), kCMSuccess);
  char address[32];
  snprintf(address, sizeof address, "%p", static_cast<void*>(world.get()));
  EXPECT_EQ(Describe(world),
            "<CMColorWorld " + std::string(address) + ">{cmm=test inSpace=RGB outSpace=CMYK}");

  // The destination's CMM can no longer be opened, which leaves the one that the source names.
  cmm.openStatus = kScriptedFailure;
  ASSERT_EQ(NCWNewColorWorld(world.Out(), display.get(), printer.get()), kCMSuccess);
  EXPECT_THAT(Describe(world), EndsWith("{cmm=othr inSpace=RGB outSpace=CMYK}"));

  // The status is the built-in CMM's.
  other.init = [](auto...) { return kScriptedFailure; };
  // Bare profiles hold no conversion, so the built-in CMM fails as well. Its own status must come
  // back and not the plug-in's -7777.
  EXPECT_THAT(NCWNewColorWorld(world.Out(), display.get(), printer.get()),
              testing::AnyOf(kCMMalformedProfile, kCMUnsupportedConversion, kCMTagNotFound));
  EXPECT_FALSE(world);
}

TEST_F(WorldCreation, TheSystemProfileStandsInForAMissingOne) {
  RUN_IN_A_FRESH_PROCESS();
  Ref<CMProfile> given;
  // Keeps the profile that the CMM received in place of the null destination.
  cmm.init = [&](CMProfileRef, CMProfileRef destination) {
    given = Ref<CMProfile>::Share(destination);
    return kCMSuccess;
  };
  ASSERT_EQ(NCWNewColorWorld(world.Out(), printer.get(), nullptr), kCMSuccess);
  EXPECT_THAT(Describe(world), EndsWith("inSpace=CMYK outSpace=RGB}"));
  // The world is still alive here, yet the only reference is the test's: a world does not hold on
  // to the system profile once it is made.
  EXPECT_EQ(PXReferenceCount(given.get()), 1u);
}

TEST_F(WorldCreation, RefusesProfilesThatCannotEndAWorld) {
  RUN_IN_A_FRESH_PROCESS();
  // Any non-null value will do, as it is never followed; it proves that a refused call clears its
  // output.
  CMColorWorld made = reinterpret_cast<CMColorWorld>(this);
  EXPECT_EQ(NCWNewColorWorld(&made, nullptr, nullptr), kCMBadParameter);
  EXPECT_EQ(made, nullptr);
  // A link cannot be the source of a pair, nor an abstract profile its destination.
  EXPECT_EQ(NCWNewColorWorld(&made, link.get(), printer.get()), kCMBadParameter);
  EXPECT_EQ(NCWNewColorWorld(&made, printer.get(), abstract.get()), kCMBadParameter);
  EXPECT_EQ(NCWNewColorWorld(nullptr, display.get(), printer.get()), kCMBadParameter);

  // A set with a gap reports a missing profile, while an empty or null set is a bad parameter.
  ProfileSet steps = Steps(kTestCMM, display, nullptr);
  EXPECT_EQ(NCWConcatColorWorld(&made, steps.get(), nullptr, nullptr), kCMMissingProfile);
  steps.get()->count = 0;
  EXPECT_EQ(NCWConcatColorWorld(&made, steps.get(), nullptr, nullptr), kCMBadParameter);
  EXPECT_EQ(NCWConcatColorWorld(&made, nullptr, nullptr, nullptr), kCMBadParameter);

  // In turn: no profiles, only one, a key index of 2 where the last is 1, a null profile, and an
  // abstract profile at the end.
  for (LegacySet pair :
       {LegacySet(), LegacySet({printer.get()}), LegacySet({display.get(), printer.get()}, 2),
        LegacySet({display.get(), nullptr}, 1), LegacySet({printer.get(), abstract.get()})}) {
    EXPECT_EQ(CWConcatColorWorld(&made, pair.get()), kCMBadParameter);
  }
}

TEST_F(WorldCreation, ASetReachesTheRequestedCMMUnchanged) {
  RUN_IN_A_FRESH_PROCESS();
  // Its data space is RGB, but the world reports nmcl as its input, so the class takes precedence
  // for named colours.
  const auto named = BareProfile(kCMClassNamedColor, kCMSpaceRGB);
  ProfileSet steps = Steps(kTestCMM, named, printer);
  const CMConcatCallBackUPP progress = [](int32_t, void*) -> CMBoolean { return false; };
  cmm.nConcatInit = [&](NCMConcatProfileSet* set, CMConcatCallBackUPP procedure, void* refCon) {
    // Compares addresses, so even an equal copy of the set would fail.
    return set == steps.get() && procedure == progress && refCon == this ? 0 : kScriptedFailure;
  };
  ASSERT_EQ(NCWConcatColorWorld(world.Out(), steps.get(), progress, this), kCMSuccess);
  EXPECT_THAT(Describe(world), EndsWith("{cmm=test inSpace=nmcl outSpace=CMYK}"));
}

TEST_F(WorldCreation, TheBuiltInCMMServesWhenTheRequestedOneDoesNot) {
  RUN_IN_A_FRESH_PROCESS();
  cmm.nConcatInit = [](auto...) { return kScriptedFailure; };
  // Overwrites the installed plug-in with 100 zero bytes, so it is found but cannot be loaded.
  WriteFile(InstallBundle("local/Lumivane/CMMs/broken", "list_cmm", {"brkn"}), Bytes(100));
  // These profiles hold real conversions, unlike the bare ones, so the built-in CMM can make a
  // world of them.
  const auto rgb = OpenBuilt(MatrixProfile());
  const auto gray = OpenBuilt(GrayProfile());
  // Four ways to go unserved: the CMM refuses the set, cannot be loaded, is not installed, or is
  // not named at all.
  for (const CMFourCC requested : {kTestCMM, FourCC("brkn"), FourCC("none"), 0u}) {
    ProfileSet steps = Steps(requested, rgb, gray);
    EXPECT_EQ(NCWConcatColorWorld(world.Out(), steps.get(), nullptr, nullptr), kCMSuccess);
    EXPECT_THAT(Describe(world), EndsWith("{cmm=zlph inSpace=RGB outSpace=GRAY}"));
  }
}

TEST_F(WorldCreation, ASingleStepGetsDefaultProfilesOnItsConnectionSides) {
  RUN_IN_A_FRESH_PROCESS();
  std::vector<std::tuple<CMFourCC, uint32_t, icRenderingIntent>> seen;
  cmm.nConcatInit = [&](NCMConcatProfileSet* set, auto...) {
    seen.clear();
    // The unary plus turns the array into a pointer, so the span can cover count entries and is
    // not bound to the array's declared length.
    for (const ConcatProfileSpec& step : std::span(+set->profileSpecs, set->count)) {
      seen.emplace_back(HeaderOf(step.profile).dataSpace, step.transformTag, step.renderingIntent);
    }
    // The flags must survive although the CMM may get a longer set than the caller passed.
    return set->flags == 4 && set->flagsMask == 6 ? kCMSuccess : kScriptedFailure;
  };
  const auto make = [&](const Ref<CMProfile>& profile, uint32_t transform) {
    NCMConcatProfileSet set{kTestCMM, 4, 6, 1, {{kCMIntentSaturation, transform, profile.get()}}};
    EXPECT_EQ(NCWConcatColorWorld(world.Out(), &set, nullptr, nullptr), kCMSuccess);
    return Describe(world);
  };

  EXPECT_THAT(make(abstract, 3), EndsWith("inSpace=Lab outSpace=Lab}"));
  // An abstract profile has a connection space on both sides, so a Lab profile is added before it
  // with transform 1 and after it with transform 2. Added steps have intent 0; the caller's keeps
  // its 2.
  EXPECT_THAT(seen, ElementsAre(FieldsAre(kCMSpaceLab, 1, 0), FieldsAre(kCMSpaceLab, 3, 2),
                                FieldsAre(kCMSpaceLab, 2, 0)));
  EXPECT_THAT(make(display, 1), EndsWith("inSpace=RGB outSpace=XYZ}"));
  // The display step ends in the connection space, so one profile is added after it, in XYZ to
  // match. The printer step below begins there, in Lab, and gets one before it.
  EXPECT_THAT(seen, ElementsAre(FieldsAre(kCMSpaceRGB, 1, 2), FieldsAre(kCMSpaceXYZ, 2, 0)));
  EXPECT_THAT(make(printer, 2), EndsWith("inSpace=Lab outSpace=CMYK}"));
  EXPECT_THAT(seen, ElementsAre(FieldsAre(kCMSpaceLab, 1, 0), FieldsAre(kCMSpaceCMYK, 2, 2)));
  EXPECT_THAT(make(link, 2), EndsWith("inSpace=CMYK outSpace=GRAY}"));
  // A link has device colours on both sides, so nothing is added.
  EXPECT_THAT(seen, ElementsAre(FieldsAre(kCMSpaceCMYK, 2, 2)));
}

TEST_F(WorldCreation, AnOlderSetFallsToTheKeyProfilesCMM) {
  RUN_IN_A_FRESH_PROCESS();
  // The last argument is the index of the key profile: 0 picks the display profile's CMM, and 1
  // below picks the link's.
  LegacySet pair({display.get(), printer.get()}, 0);
  ASSERT_EQ(CWConcatColorWorld(world.Out(), pair.get()), kCMSuccess);
  EXPECT_THAT(Describe(world), EndsWith("{cmm=othr inSpace=RGB outSpace=CMYK}"));

  pair = LegacySet({display.get(), link.get()}, 1);
  ASSERT_EQ(CWConcatColorWorld(world.Out(), pair.get()), kCMSuccess);
  EXPECT_THAT(Describe(world), EndsWith("{cmm=test inSpace=RGB outSpace=GRAY}"));

  cmm.concatInit = [](auto...) { return kScriptedFailure; };
  // An older set has no fallback to the built-in CMM: the plug-in's failure is the result.
  EXPECT_EQ(CWConcatColorWorld(world.Out(), pair.get()), kScriptedFailure);
}

TEST_F(WorldCreation, APluginsLinkIsWrittenToItsTarget) {
  RUN_IN_A_FRESH_PROCESS();
  // Copying the link's header makes the new profile a link; the status of the last write becomes
  // the hook's answer.
  const auto makeLink = [&](CMProfileRef profile) {
    const icHeader header = HeaderOf(link.get());
    const Bytes tag = icc::DescriptionTag("A link");
    EXPECT_EQ(CMSetProfileHeader(profile, &header), kCMSuccess);
    return CMSetProfileElement(profile, kCMTagDescription, tag.size(), tag.data());
  };
  cmm.nNewLinkProfile = [&](CMProfileRef profile, auto...) { return makeLink(profile); };
  cmm.newLinkProfile = [&](CMProfileRef* profile, const CMProfileLocation* target, auto) {
    // In the older call the plug-in creates the profile at the target itself, whereas the newer
    // hook gets one already made.
    EXPECT_EQ(CMNewProfile(profile, target), kCMSuccess);
    return makeLink(*profile);
  };
  ProfileSet steps = Steps(kTestCMM, display, printer);
  LegacySet pair({display.get(), printer.get()}, 1);
  const CMProfileLocation targets[] = {PathLocation(NewFolder() / "newer.icc"),
                                       PathLocation(NewFolder() / "older.icc")};
  Ref<CMProfile> made;
  EXPECT_EQ(NCWNewLinkProfile(made.Out(), &targets[0], steps.get(), nullptr, nullptr), kCMSuccess);
  EXPECT_EQ(CWNewLinkProfile(made.Out(), &targets[1], pair.get()), kCMSuccess);
  // The profiles are opened afresh from their targets, which shows that the links were really
  // written there.
  for (const CMProfileLocation& target : targets) {
    EXPECT_EQ(HeaderOf(OpenAt(target)).deviceClass, kCMClassLink);
  }
  // The newer call accepts a null target and still returns a link; the older one refuses it.
  ASSERT_EQ(NCWNewLinkProfile(made.Out(), nullptr, steps.get(), nullptr, nullptr), kCMSuccess);
  EXPECT_EQ(HeaderOf(made.get()).deviceClass, kCMClassLink);
  EXPECT_EQ(CWNewLinkProfile(made.Out(), nullptr, pair.get()), kCMBadParameter);
}

TEST_F(WorldCreation, AFailedLinkIsClosed) {
  RUN_IN_A_FRESH_PROCESS();
  // The failing plug-in hands back a profile with a reference of its own. If that were not
  // released, TearDown would find the link's count at 2.
  cmm.newLinkProfile = [&](CMProfileRef* profile, auto...) {
    *profile = static_cast<CMProfileRef>(PXRetain(link.get()));
    return kScriptedFailure;
  };
  LegacySet pair({display.get(), printer.get()}, 1);
  const CMProfileLocation nowhere{};
  Ref<CMProfile> made;
  EXPECT_EQ(CWNewLinkProfile(made.Out(), &nowhere, pair.get()), kScriptedFailure);
  EXPECT_FALSE(made);
}

}  // namespace
}  // namespace lumivane::test
