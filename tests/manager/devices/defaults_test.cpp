/*
 * Looks up default profiles by suite and selector, changes the defaults through the setters and
 * looks again. A lookup is reduced to a string, the file's name on success and the decimal status
 * on failure, so one comparison covers both. Steps that need another home folder run in child
 * processes, which share the files under root_ but keep their environment to themselves. The last
 * two tests put shell scripts in the colour utility's place and check what launching makes of
 * them.
 */
#include <unistd.h>

#include <thread>

#include "manager/devices/defaults/framework_preferences.h"
#include "manager/devices/defaults/suites.h"
#include "manager/profile/profile.h"
#include "platform/files/file_spec.h"
#include "tests/support/device_world.h"
#include "tests/support/status_of.h"

namespace lumivane::test {
namespace {

using testing::ElementsAre;

class Defaults : public DeviceWorld {
 protected:
  // The file's name, or the status.
  static std::string Chosen(CMFourCC suite, uint32_t selector) {
    Ref<CMProfile> profile;
    CMProfileLocation location;
    // Passing false keeps the profile tied to its file, which NameOf needs; a copy, asked for with
    // true, has no location to name.
    const CMStatus status = _CMGetProfileOfSuite(suite, selector, false, profile.Out());
    if (status != kCMSuccess) return std::to_string(status);
    EXPECT_EQ(CMGetProfileLocation(profile.get(), &location), kCMSuccess);
    return NameOf(location);
  }

  // Opens the profile from a file, because the setters refuse one that was opened from a buffer.
  Ref<CMProfile> Saved(const fs::path& path, const icc::ProfileBuilder& profile = MatrixProfile()) {
    return OpenProfile(PathLocation(Save(path, profile)));
  }
};

TEST_F(Defaults, AreTheGenericProfilesWhenNothingIsConfigured) {
  // Display 77 is not installed and gets the same answer as display 0. The -50 rows are a space
  // with no default, a space code given where a use is expected, and an unknown suite.
  const std::tuple<CMFourCC, uint32_t, std::string> cases[] = {
      {kCMSuiteDisplay, 0, "Generic RGB Profile.icc"},
      {kCMSuiteDisplay, 77, "Generic RGB Profile.icc"},
      {kCMSuiteUse, kCMUseOutput, "Generic RGB Profile.icc"},
      {kCMSuiteUse, kCMUseProof, "Generic CMYK Profile.icc"},
      {kCMSuiteSpace, kCMSpaceGray, "Generic Gray Profile.icc"},
      {kCMSuiteSpace, kCMSpaceXYZ, "Generic XYZ Profile.icc"},
      {kCMSuiteSpace, kCMSpaceStandardRGB, "sRGB Profile.icc"},
      {kCMSuiteGeneric, kCMSpaceLab, "Generic Lab Profile.icc"},
      {kCMSuiteSpace, kCMSpaceLuv, "-50"},
      {kCMSuiteUse, kCMSpaceRGB, "-50"},
      {FourCC("what"), kCMSpaceRGB, "-50"},
  };
  for (const auto& [suite, selector, file] : cases) EXPECT_EQ(Chosen(suite, selector), file);
  // Asking must leave no trace; a lookup that wrote its fallback down would create this folder.
  EXPECT_FALSE(fs::exists(root_ / "preferences"));

  Ref<CMProfile> copy;
  CMProfileLocation location;
  ASSERT_EQ(_CMGetProfileOfSuite(kCMSuiteGeneric, kCMSpaceLab, true, copy.Out()), kCMSuccess);
  ASSERT_EQ(CMGetProfileLocation(copy.get(), &location), kCMSuccess);
  EXPECT_EQ(+location.kind, kLocationNone);

  uint32_t size = 0;
  GetProfileLocationOfSuite(kCMSuiteDisplay, 0, kLocationFileSpec, nullptr, &size);
  EXPECT_EQ(size, 72);
  EXPECT_EQ(
      STATUS_OF(GetProfileLocationOfSuite(kCMSuiteDisplay, 0, kLocationPath, &location, &size)),
      kCMBadParameter);
}

TEST_F(Defaults, OfDisplaysAndPrintersFollowTheDefaultDevice) {
  EXPECT_EQ(CMSetDefaultProfileByUse(kCMUseOutput, nullptr), kCMNoDeviceDatabase);
  Install(kCMDeviceDisplay, 5, Save("first.icc"));
  Install(kCMDeviceDisplay, 9, Save("second.icc"));
  Install(kCMDevicePrinter, 1, Save("press.icc", PressProfile()));
  EXPECT_EQ(Chosen(kCMSuiteUse, kCMUseOutput), "press.icc");
  EXPECT_EQ(Chosen(kCMSuiteDisplay, 0), "second.icc");

  // Display 9, installed last, was the default; now 5 is. The custom profile therefore lands on 5,
  // display 9 keeps second.icc, and null takes the custom profile away so that first.icc shows
  // again.
  ASSERT_EQ(CMSetSystemProfileAVID(5), kCMSuccess);
  const FSSpec custom = SpecOfPath(Save("custom.icc"));
  ASSERT_EQ(CMSetSystemProfile(&custom), kCMSuccess);
  EXPECT_EQ(Chosen(kCMSuiteUse, kCMUseDisplay), "custom.icc");
  EXPECT_EQ(Chosen(kCMSuiteDisplay, 9), "second.icc");
  ASSERT_EQ(NCMSetSystemProfile(nullptr), kCMSuccess);
  EXPECT_EQ(Chosen(kCMSuiteDisplay, 0), "first.icc");
}

TEST_F(Defaults, MustSuitTheirPurposeAndLiveInAFile) {
  const auto display = Saved("display.icc");
  const auto press = Saved("press.icc", PressProfile());
  const auto scanner = Saved("scanner.icc", TableRGBProfileV4());
  const Bytes bytes = MatrixProfile().Build();
  EXPECT_EQ(CMSetDefaultProfileByUse(kCMUseInput, scanner.get()), kCMSuccess);
  EXPECT_EQ(CMSetDefaultProfileByUse(kCMUseProof, display.get()), kCMSuccess);
  EXPECT_EQ(CMSetDefaultProfileBySpace(kCMSpaceCMYK, press.get()), kCMSuccess);
  // The refusals cover unsuitable profiles, a profile held in memory and a suite that cannot be
  // set. A single success among them fails the check.
  EXPECT_THAT(
      (std::vector{
          CMSetDefaultProfileByUse(kCMUseInput, press.get()),
          CMSetDefaultProfileByUse(kCMUseProof, scanner.get()),
          CMSetProfileByAVID(1, scanner.get()),
          CMSetDefaultProfileBySpace(kCMSpaceCMYK, display.get()),
          CMSetDefaultProfileBySpace(kCMSpaceStandardRGB, display.get()),
          CMSetDefaultProfileBySpace(kCMSpaceLab, Saved("abstract.icc", AbstractProfile()).get()),
          CMSetDefaultProfileBySpace(kCMSpaceRGB, OpenProfile(BufferLocation(bytes)).get()),
          STATUS_OF(SetProfileOfSuite(kCMSuiteGeneric, kCMSpaceRGB, display.get()))}),
      testing::Each(kCMBadParameter));
  EXPECT_EQ(Chosen(kCMSuiteUse, kCMUseInput), "scanner.icc");
  // The byte 0xFF occurs in no UTF-8 text, so this path cannot be kept as a preference string.
  EXPECT_EQ(CMSetDefaultProfileBySpace(kCMSpaceRGB, Saved("\xFF.icc").get()), kCMBadFileName);
}

TEST_F(Defaults, OutliveTheProcessAndMoveWithTheHomeFolder) {
  const auto profile = Saved("home/mine.icc");
  InChild([&] {
    // HOME changes in the child alone. Since mine.icc lies below it, the stored path starts with ~
    // and follows whichever home the reader has.
    setenv("HOME", (root_ / "home").c_str(), 1);
    NoticeLog log(kPXLocalCentre);
    EXPECT_EQ(CMSetDefaultProfileBySpace(kCMSpaceRGB, profile.get()), kCMSuccess);
    // The key spells both codes with their bytes reversed: prof becomes forp, and the space that
    // ends the RGB code comes before BGR. The process number is the child's.
    EXPECT_THAT(log.Take(0),
                ElementsAre("ZelphLumivanePreferencesChangedNotification NotifierPID=" +
                            std::to_string(getpid()) + " PrefKey=Lumivane_forp_ BGR"));
  });
  EXPECT_EQ(GetLVPrefsValue(FourCC("prof"), kCMSpaceRGB)->DebugText(), "~/mine.icc");

  fs::rename(root_ / "home", root_ / "moved");
  EXPECT_EQ(Chosen(kCMSuiteSpace, kCMSpaceRGB), "Generic RGB Profile.icc");
  InChild([&] {
    setenv("HOME", (root_ / "moved").c_str(), 1);
    EXPECT_EQ(Chosen(kCMSuiteSpace, kCMSpaceRGB), "mine.icc");
    EXPECT_EQ(Chosen(kCMSuiteGeneric, kCMSpaceRGB), "Generic RGB Profile.icc");
    EXPECT_EQ(CMSetDefaultProfileBySpace(kCMSpaceRGB, nullptr), kCMSuccess);
    EXPECT_EQ(Chosen(kCMSuiteSpace, kCMSpaceRGB), "Generic RGB Profile.icc");
  });
}

TEST_F(Defaults, NumbersAreReadFromNumbersAndStrings) {
  constexpr CMFourCC kCode = FourCC("test");
  EXPECT_EQ(STATUS_OF(GetLongLVPrefs(kCode, kCode)), kCMNoSuchPreference);
  AddLongLVPrefs(kCode, kCode, 0xFFFFFFFE);
  EXPECT_EQ(GetLongLVPrefs(kCode, kCode), 0xFFFFFFFE);
  // Read as an unsigned 32-bit number, -3 wraps to 2^32 - 3, which is 0xFFFFFFFD.
  SetLVPrefsValue(kCode, kCode, MakeString("-3"));
  EXPECT_EQ(GetLongLVPrefs(kCode, kCode), 0xFFFFFFFD);
}

TEST_F(Defaults, TheUtilityIsLaunchedWithThePanesCode) {
  EXPECT_EQ(CMLaunchControlPanel(6), kCMBadParameter);
  EXPECT_EQ(CMLaunchControlPanel(kCMPaneAny), kCMFileNotFound);
  const fs::path utility = root_ / "user/Lumivane/Applications" / kCMColorUtilityIdentifier;
  // The script leaves a file named after its argument count and first argument; with no argument
  // the name ends in a space. It has no execute bit yet, hence the refusal.
  WriteText(utility, "#!/bin/sh\ntouch \"$LUMIVANE_ROOT/ran $# $1\"\n");
  EXPECT_EQ(CMLaunchControlPanel(kCMPaneAny), kCMAccessRefused);

  fs::permissions(utility, fs::perms::owner_all);
  for (const auto& [pane, mark] : {std::pair{kCMPaneAny, "ran 0 "},
                                   std::pair{kCMPaneDevices, "ran 1 --parameter=long:64657673"}}) {
    ASSERT_EQ(CMLaunchControlPanel(pane), kCMSuccess);
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    // The launch may return before the script has run, so the file is polled for every 10 ms until
    // the deadline.
    while (!fs::exists(root_ / mark) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(fs::exists(root_ / mark));
  }
}

TEST_F(Defaults, AUtilityThatOthersCouldChangeIsNotStarted) {
  const auto install = [&](const char* domain, fs::perms mode) {
    const fs::path utility = root_ / domain / "Lumivane/Applications" / kCMColorUtilityIdentifier;
    WriteText(utility, "#!/bin/sh\n");
    fs::permissions(utility, mode);
  };
  // The network copy is passed over although its mode lets no one but the owner write it. The
  // user's copy is passed over for its wider mode, since one with access for the owner alone is
  // started in the test above. Both count as absent, not as refused.
  install("network", fs::perms(0755));
  install("user", fs::perms(0775));
  EXPECT_EQ(CMLaunchControlPanel(kCMPaneAny), kCMFileNotFound);
}

}  // namespace
}  // namespace lumivane::test
