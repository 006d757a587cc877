// The library's side of the image operations.
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include "tests/plugins/probe_plugin.h"
#include "tests/services/images/image_fixture.h"
#include "tests/support/plugins.h"
#include "tests/support/processes.h"

namespace lumivane::test {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;

// Drives the image operations against a probe plug-in whose answers the tests choose and whose
// records they read back, so the results show what the library itself decides. The fixture
// installs the probe and writes a small image holding kOld. A write that succeeds puts kNew at its
// destination, so contents tell whether, and where, one took place. Later tests look at refused
// profiles, at what a failure leaves on disk, and at the profiles and headers that reach the
// plug-in. Every test body starts with RUN_IN_A_FRESH_PROCESS, before it installs further bundles
// or makes a call.
const Bytes kOld = {'o', 'l', 'd', 'e', 'r'};
const Bytes kNew = {'n', 'e', 'w'};

constexpr uid_t kNobody = 65534;

class ImageOperations : public ImageFixture {
 protected:
  ImageOperations() { WriteFile(folder_ / "image", kOld); }

  // Each copy of the plug-in has a probe of its own.
  static Probe& Install(const fs::path& domain, const Manifest& manifest) {
    const fs::path bundle = domain / "Lumivane/Scripting/probe";
    // The reference leads into the copy just installed, so a field set through it changes the
    // answers of that copy alone.
    return *static_cast<Probe*>(SymbolOf(InstallBundle(bundle, "image_probe", manifest), "probe"));
  }

  CMStatus Match(CMProfileRef source, CMProfileRef target) {
    return CMMatchImage(image_, out_, 1, kCMKeepQuality, source, kCMKeepIntent, target);
  }
  CMStatus Proof(CMProfileRef target, CMProfileRef proof) {
    return CMProofImage(image_, out_, 1, kCMKeepQuality, nullptr, kCMKeepIntent, target, proof);
  }
  CMStatus Link(CMProfileRef link) {
    return CMLinkImage(image_, out_, 1, kCMQualityDraft, link, kCMIntentSaturation);
  }

  Probe& probe_ = Install("local", {"prob", 2});
  // Both specs are made before the constructor's body writes the image, so here they name files
  // that do not exist yet.
  const FSSpec* image_ = Spec("image");
  const FSSpec* out_ = Spec("out");
};

// The fixture's probe is version 2 in "local". The user's version 1 is lower and the system's
// version 2 merely equal, so neither replaces it. Each rival has a negative status of its own,
// which would show which one was wrongly taken.
TEST_F(ImageOperations, AnEarlierBundleGivesWayOnlyToAHigherVersion) {
  RUN_IN_A_FRESH_PROCESS();
  Install("user", {"prob", 1}).validation = -1;
  Install("system", {"prob", 2}).validation = -2;
  // Others fill the network's folder, so nothing there runs, whatever its version.
  Install("network", {"prob", 3}).validation = -3;
  EXPECT_EQ(CMValidImage(image_), kCMSuccess);
  uint32_t count = 0;
  EXPECT_EQ(CMCountImageProfiles(image_, &count), kCMNoImagePlugin) << "the probe lacks the entry";
}

TEST_F(ImageOperations, AComplaintCountsEvenIfALaterPluginAccepts) {
  RUN_IN_A_FRESH_PROCESS();
  Install("system", {.signature = ""});
  // This status passes the image on to the next plug-in, which accepts it. The -7 below is a
  // verdict on the image, so it is returned unchanged and the later acceptance does not count.
  probe_.validation = kCMNoImagePlugin;
  EXPECT_EQ(CMValidImage(image_), kCMSuccess);
  probe_.validation = -7;
  EXPECT_EQ(CMValidImage(image_), -7);
}

TEST_F(ImageOperations, TheDestinationIsANewFileAFolderOrTheImage) {
  RUN_IN_A_FRESH_PROCESS();
  fs::create_directory(folder_ / "folder");
  EXPECT_EQ(CMUnembedImage(image_, out_, 0), kCMSuccess);
  // A folder as destination receives a file with the image's own name, here folder/image.
  EXPECT_EQ(CMUnembedImage(image_, Spec("folder"), 0), kCMSuccess);
  EXPECT_EQ(ReadFile(folder_ / "out"), kNew);
  EXPECT_EQ(ReadFile(folder_ / "folder/image"), kNew);

  // With replacement off, all of these are taken: the file and the folder's copy were written
  // above, while an empty spec and null stand for the image itself.
  const FSSpec empty{};
  for (const FSSpec* taken : {out_, Spec("folder"), &empty, static_cast<const FSSpec*>(nullptr)}) {
    EXPECT_EQ(CMUnembedImage(image_, taken, 0), kCMFileExists);
  }
  EXPECT_EQ(CMUnembedImage(Spec("missing"), Spec("other"), 1), kCMFileNotFound);
  EXPECT_EQ(ReadFile(folder_ / "image"), kOld);

  // An unusual mode shows that replacing the image keeps its permissions, and the alias that a
  // link is followed to the file it names.
  fs::permissions(folder_ / "image", fs::perms(0604));
  fs::create_symlink("image", folder_ / "alias");
  EXPECT_EQ(CMUnembedImage(Spec("alias"), nullptr, 1), kCMSuccess);
  EXPECT_EQ(ReadFile(folder_ / "image"), kNew);
  EXPECT_EQ(fs::status(folder_ / "image").permissions(), fs::perms(0604));

  // The link's missing target is created like any new file: its mode equals that of "out", written
  // before the image became 0604.
  fs::create_symlink("missing", folder_ / "dangling");
  EXPECT_EQ(CMUnembedImage(image_, Spec("dangling"), 1), kCMSuccess);
  EXPECT_EQ(fs::status(folder_ / "missing").permissions(),
            fs::status(folder_ / "out").permissions());
  // Files skips symbolic links, so a link replaced by a regular file would appear here as "alias"
  // or "dangling".
  EXPECT_THAT(Files(), ElementsAre("image", "image", "missing", "out"));
}

TEST_F(ImageOperations, APluginThatFailsHalfwayLeavesNoTrace) {
  RUN_IN_A_FRESH_PROCESS();
  probe_.writing = -7;
  WriteFile(folder_ / "existing", kOld);
  for (const FSSpec* destination : {out_, Spec("existing"), image_}) {
    EXPECT_EQ(CMUnembedImage(image_, destination, 1), -7);
  }
  EXPECT_THAT(Files(), ElementsAre("existing", "image"));
  EXPECT_EQ(ReadFile(folder_ / "existing"), kOld);
  EXPECT_EQ(ReadFile(folder_ / "image"), kOld);
}

// In a folder that the user may not write, the new image cannot be renamed into place, so it is
// copied over the old one. When not even the old contents can be kept aside for that, the old
// image stays as it was; either way no temporary file is left.
TEST_F(ImageOperations, AnImageThatCannotBeExchangedIsCopiedOrLeftWhole) {
  RUN_IN_A_FRESH_PROCESS();
  // The child may run as another user: it needs access to the root folder and to the image, but
  // must not create or rename anything beside the image.
  fs::permissions(Root(), fs::perms::all);
  fs::permissions(folder_ / "image", fs::perms(0666));
  fs::permissions(folder_, fs::perms(0555));
  // A limit of 3 bytes has room for kNew but not for the 5 bytes of kOld, so the old contents
  // cannot be kept aside. This case must come first, since the second one changes the image.
  const struct {
    rlim_t largestFile;
    CMStatus status;
    Bytes contents;
  } cases[] = {{kNew.size(), kCMDiskFull, kOld}, {RLIM_INFINITY, kCMSuccess, kNew}};
  for (const auto& each : cases) {
    InChild([&] {
      // Root would pass the folder's permissions by. The group goes first, because after setuid
      // the process may no longer change it.
      if (geteuid() == 0) {
        ASSERT_EQ(setgid(kNobody), 0);
        ASSERT_EQ(setuid(kNobody), 0);
      }
      const rlimit limit{each.largestFile, each.largestFile};
      // By default this signal ends a process that writes past the limit; ignored, it leaves the
      // write to fail with an error.
      std::signal(SIGXFSZ, SIG_IGN);
      setrlimit(RLIMIT_FSIZE, &limit);
      EXPECT_EQ(CMUnembedImage(Spec("image"), nullptr, 1), each.status);
    });
    EXPECT_EQ(ReadFile(folder_ / "image"), each.contents);
    EXPECT_THAT(Files(), ElementsAre("image"));
  }
}

TEST_F(ImageOperations, EachUnsuitableProfileHasItsStatus) {
  RUN_IN_A_FRESH_PROCESS();
  CMProfileRef rgb = Opened(MatrixProfile());
  CMProfileRef press = Opened(PressProfile());
  CMProfileRef link = Opened(LinkProfile());
  CMProfileRef abstract = Opened(AbstractProfile());
  EXPECT_EQ(CMEmbedImage(image_, out_, 1, press), kCMUnsuitableEmbedProfile);
  EXPECT_EQ(CMEmbedImage(image_, out_, 1, link), kCMUnsuitableEmbedProfile);
  // Both profiles are unsuitable here, and the source is the one reported. The next call has a
  // fitting source, so the target's fault shows.
  EXPECT_EQ(Match(press, link), kCMUnsuitableSourceProfile);
  EXPECT_EQ(Match(rgb, link), kCMUnsuitableDestinationProfile);
  EXPECT_EQ(Proof(press, abstract), kCMUnsuitableProofProfile);
  EXPECT_EQ(Link(abstract), kCMUnsuitableLinkProfile);
  EXPECT_EQ(Link(rgb), kCMUnsuitableLinkProfile);
  EXPECT_EQ(Proof(press, nullptr), kCMBadParameter);
  // Profiles are counted from 1, so index 0 is a bad parameter.
  EXPECT_EQ(CMSetIndImageProfile(image_, out_, 1, 0, rgb), kCMBadParameter);

  // The plug-in's -7 for the output space is not passed on; the caller learns which profile asked
  // for that space.
  probe_.spaceValidation = -7;
  EXPECT_EQ(Match(rgb, press), kCMUnsuitableDestinationProfile);
  EXPECT_EQ(Link(link), kCMUnsuitableLinkProfile);
  probe_.imageSpace = kCMSpace5Channel;
  EXPECT_EQ(Match(nullptr, rgb), kCMUnsuitableSourceProfile) << "that space has no default";
  EXPECT_THAT(Files(), ElementsAre("image"));

  icHeader header = HeaderOf(press);
  header.dataSpace = kCMSpace5Color;
  CMSetProfileHeader(press, &header);
  EXPECT_EQ(CMEmbedImage(image_, out_, 1, press), kCMSuccess) << "one space by two names";
}

TEST_F(ImageOperations, ThePluginGetsTheProfilesWithTheirHeadersSet) {
  RUN_IN_A_FRESH_PROCESS();
  CMProfileRef rgb = Opened(MatrixProfile());
  CMProfileRef press = Opened(PressProfile());
  CMProfileRef link = Opened(LinkProfile());

  ASSERT_EQ(Proof(press, rgb), kCMSuccess);
  EXPECT_THAT(probe_.profiles, ElementsAre(testing::NotNull(), press, rgb));
  // The result's pixels belong to the proofing device, so its profile is the one marked as
  // embedded, not the press's.
  EXPECT_EQ(HeaderOf(rgb).flags, kCMFlagEmbedded);
  EXPECT_EQ(HeaderOf(press).flags, 0U);

  ASSERT_EQ(Link(link), kCMSuccess);
  EXPECT_THAT(probe_.profiles, ElementsAre(link, nullptr, nullptr));
  EXPECT_EQ(probe_.firstHeader.flags, 0x10001U);
  EXPECT_EQ(probe_.firstHeader.renderingIntent, kCMIntentSaturation);
  EXPECT_EQ(probe_.defaultSource, 0U);

  // With no source given, the library supplies a CMYK profile to suit the image, says so in
  // defaultSource, and sets the call's quality and intent in its header.
  probe_.imageSpace = kCMSpaceCMYK;
  ASSERT_EQ(CMMatchImage(image_, out_, 1, kCMQualityBest, nullptr, kCMIntentRelative, rgb), 0);
  EXPECT_EQ(probe_.defaultSource, 1U);
  EXPECT_EQ(probe_.firstHeader.dataSpace, kCMSpaceCMYK);
  EXPECT_EQ(probe_.firstHeader.flags & kCMFlagQualityMask, 0x20000U);
  EXPECT_EQ(probe_.firstHeader.renderingIntent, kCMIntentRelative);
}

}  // namespace
}  // namespace lumivane::test
