/*
 * Follows a display's chosen profile to the two places it ends up: the gamma transfer read back
 * for the display, and a copy of the profile file in shared memory. The first tests build gamma
 * tags in big-endian file form and compare the host-order record that comes back. The later ones
 * compare the shared copy byte for byte with the expected file, while choices are repeated, cut
 * short by a kill or made beside another account's files.
 */
#include "platform/displays/displays.h"

#include <sys/wait.h>

#include <csignal>
#include <random>
#include <thread>

#include "manager/devices/displays/shared_profiles.h"
#include "manager/devices/displays/vcgt_tag.h"
#include "manager/profile/profile.h"
#include "platform/base/big_endian_writer.h"
#include "platform/files/file.h"
#include "platform/folders/folders.h"
#include "tests/support/device_world.h"

namespace lumivane::test {
namespace {

using testing::ElementsAre;
using Displays = DeviceWorld;

constexpr uint32_t kDisplay = 3;

// Entries follow channel by channel. Their length is not checked against channels x count x
// entrySize, so that tests can build tags that claim too much.
Bytes TableTag(uint16_t channels, uint16_t count, uint16_t entrySize, const Bytes& entries) {
  BigEndianWriter tag;
  tag.TagType(kCMTypeDisplayGamma).U32(0).U16(channels).U16(count).U16(entrySize);
  return tag.Array(entries).Finish();
}

// A sound formula has nine 16.16 fixed-point terms: gamma, minimum and maximum for one channel
// after another. The type is a parameter so that an unknown one can be made.
Bytes FormulaTag(const std::vector<CMFixed>& terms, uint32_t type = 1) {
  return BigEndianWriter().TagType(kCMTypeDisplayGamma).U32(type).Array(terms).Finish();
}

Bytes HostWords(const std::vector<int32_t>& words) {
  const ByteView bytes = ViewBytes(words.data(), words.size() * sizeof(int32_t));
  return {bytes.begin(), bytes.end()};
}

// Asks for the size with no buffer, checks that one byte less is refused, then reads the record.
// The checks are EXPECT because a failing ASSERT returns without a value, which a function with a
// result does not allow.
Bytes ReadGamma() {
  uint32_t size = 0;
  EXPECT_EQ(CMGetGammaByAVID(kDisplay, nullptr, &size), kCMSuccess);
  Bytes record(size);
  auto* gamma = reinterpret_cast<CMGammaRecord*>(record.data());
  uint32_t tooSmall = size - 1;
  EXPECT_EQ(CMGetGammaByAVID(kDisplay, gamma, &tooSmall), kCMBadParameter);
  EXPECT_EQ(CMGetGammaByAVID(kDisplay, gamma, &size), kCMSuccess);
  return record;
}

CMStatus SetGamma(const Bytes& record) {
  return CMSetGammaByAVID(kDisplay, reinterpret_cast<const CMGammaRecord*>(record.data()));
}

TEST_F(Displays, AProfilesCurvesAreLoadedWhenItIsChosen) {
  const auto withTag = [&](const char* name, const Bytes& tag) {
    return Save(name, MatrixProfile().Set(kCMTagDisplayGamma, tag));
  };
  const Bytes wide = TableTag(3, 2, 2, {0, 0, 0x80, 0, 0, 1, 0xFF, 0xFF, 0x40, 0, 0xC0, 0});
  InChild([&] { Install(kCMDeviceDisplay, kDisplay, withTag("wide.icc", wide)); });
  EXPECT_THAT(std::get<TransferTables>(GetDisplayTransfer(kDisplay))[0],
              ElementsAre(0, 32768.0F / 65535));
  // The record has a 10-byte head and one byte per entry here, so the 16-bit values are divided by
  // 257 and rounded: 0x8000 gives 127.502 and so 128, 0x4000 gives 64 and 0xC000 gives 191.
  EXPECT_THAT(ReadGamma(), ElementsAre(0, 0, 0, 0, 3, 0, 2, 0, 1, 0, 0, 128, 0, 255, 64, 191));

  // One channel serves for all three, so 7, 200 comes back three times.
  Customise(kCMDeviceDisplay, kDisplay, withTag("one.icc", TableTag(1, 2, 1, {7, 200})));
  EXPECT_THAT(ReadGamma(), ElementsAre(0, 0, 0, 0, 3, 0, 2, 0, 1, 0, 7, 200, 7, 200, 7, 200));

  const Bytes formula = FormulaTag({0x23333, 1, 0xF000, 0x18000, 2, 0xE000, 0x8000, 3, 0xD000});
  Customise(kCMDeviceDisplay, kDisplay, withTag("formula.icc", formula));
  EXPECT_EQ(ReadGamma(), HostWords({1, 0x23333, 1, 0xF000, 0x18000, 2, 0xE000, 0x8000, 3, 0xD000}));
  EXPECT_EQ(std::get<TransferFormula>(GetDisplayTransfer(kDisplay))[1].gamma, 1.5F);

  const auto profile = OpenProfileAtPath((root_ / "wide.icc").native());
  SetVCGTTag(profile.get(), FourCC("copy"), GetVCGTTag(profile.get(), kCMTagDisplayGamma));
  EXPECT_EQ(ReadTag(profile.get(), FourCC("copy")), wide);
}

TEST_F(Displays, AMissingOrBadTagLoadsTheIdentity) {
  const fs::path file = Save("display.icc");
  Install(kCMDeviceDisplay, kDisplay, file);
  // The malformed tags are of another type, too short, or of an unknown form; 767 bytes are one
  // less than 3 x 256. 65535 x 65535 x 2 does not fit in 32 bits, so the length must be worked out
  // in a wider type. The last two have the length they claim, but 2 channels or 1025 entries are
  // not supported, which is another status.
  const std::pair<Bytes, CMStatus> cases[] = {
      {{}, kCMTagNotFound},
      {icc::TextTag("not a vcgt tag at all"), kCMMalformedProfile},
      {FormulaTag(std::vector<CMFixed>(8, 0x20000)), kCMMalformedProfile},
      {FormulaTag(std::vector<CMFixed>(9, 0x20000), 2), kCMMalformedProfile},
      {TableTag(1, 2, 4, Bytes(8)), kCMMalformedProfile},
      {TableTag(3, 256, 1, Bytes(767)), kCMMalformedProfile},
      {TableTag(0xFFFF, 0xFFFF, 2, Bytes(64)), kCMMalformedProfile},
      {TableTag(2, 2, 1, Bytes(4)), kCMBadParameter},
      {TableTag(1, 1025, 1, Bytes(1025)), kCMBadParameter},
  };
  for (const auto& [tag, status] : cases) {
    Save(file, tag.empty() ? MatrixProfile() : MatrixProfile().Set(kCMTagDisplayGamma, tag));
    // A table of nines goes in first, so that the identity read afterwards must come from this
    // load and not from the round before.
    ASSERT_EQ(SetGamma({0, 0, 0, 0, 1, 0, 2, 0, 1, 0, 9, 9}), kCMSuccess);
    EXPECT_EQ(_CMLoadProfileLutsByAVID(kDisplay), status);
    EXPECT_EQ(ReadGamma(),
              HostWords({1, 0x10000, 0, 0x10000, 0x10000, 0, 0x10000, 0x10000, 0, 0x10000}));
  }
}

TEST_F(Displays, AFormulaWithAGammaOfZeroIsReadBackAsATable) {
  ASSERT_EQ(SetGamma(HostWords({1, 0x20000, 0, 0x10000, 0, 0, 0x10000, 0x10000, 0, 0x10000})), 0);
  const Bytes record = ReadGamma();
  ASSERT_EQ(record.size(), 10 + 3 * 256);
  // Gamma 2 takes entry 128 to (128 / 255)^2 x 255 = 64.3, stored as 64. The third channel has
  // gamma 1 and keeps 128.
  EXPECT_EQ(record[10 + 128], 64);
  EXPECT_EQ(record[10 + 2 * 256 + 128], 128);
}

TEST_F(Displays, TheIdentificationDataSurvivesANewTransfer) {
  EXPECT_FALSE(CopyDisplayInformation(kDisplay));
  WriteText(root_ / "preferences/user/Displays/3.json",
            R"({"Information": {"DisplayGammaTable": {"$data": "00ff"}},
                "Transfer": {"Tables": [[0, 1], [0], "x"]}})");
  // A stored transfer whose tables differ in length or are no tables is not used; a formula record
  // of ten 4-byte words comes back instead.
  EXPECT_EQ(ReadGamma().size(), 40);
  ASSERT_EQ(SetGamma({0, 0, 0, 0, 1, 0, 2, 0, 1, 0, 0, 255}), kCMSuccess);
  const Ref<PXDictionary> information = CopyDisplayInformation(kDisplay);
  EXPECT_TRUE(PXSameValue(PXDictionaryFind(information.get(), kPXDisplayGammaTable),
                          MakeData(Bytes{0, 255}).get()));
}

// What the shared copy of a profile file holds.
Bytes CopyOf(const fs::path& file) {
  // Four zero bytes come before the file's own, so header fields sit four further on, and the end
  // is padded to a multiple of four.
  return BigEndianWriter().U32(0).Array(ReadFile(file)).Align(4).Finish();
}

// Where the process's user has their shared copies.
fs::path OwnCopies() { return fs::path(SharedMemoryFolder()) / UserFolderName(geteuid()); }

TEST_F(Displays, TheSharedCopyIsReplacedExactlyWhenTheSystemProfileDiffers) {
  const auto copyOf = CopyOf;
  const fs::path first = Save("first.icc", WideProfile(2.2));
  const fs::path second = Save("second.icc", WideProfile(1.8));
  // Equal headers mean that an update comparing headers alone would miss the change to second.icc.
  ASSERT_EQ(std::memcmp(ReadFile(first).data(), ReadFile(second).data(), sizeof(icHeader)), 0);

  const fs::path shared = OwnCopies() / kCMSharedSystemProfile;
  InChild([&] {
    // The copy must come out as 0644 even under a umask that takes away the rights of the group
    // and others.
    umask(0077);
    Install(kCMDeviceDisplay, kDisplay, first);
  });
  EXPECT_EQ(ReadFile(shared), copyOf(first));
  EXPECT_EQ(fs::status(shared).permissions(), fs::perms(0644));

  // The open descriptor tells a replaced file from a kept one: its link count stays 1 while the
  // copy is current and falls to 0 once another file has taken the name.
  const File reader = File::Open(shared, O_RDONLY);
  ASSERT_EQ(CMSetDeviceState(kCMDeviceDisplay, kDisplay, 2), kCMSuccess);
  EXPECT_EQ(reader.Status().st_nlink, 1);
  ASSERT_EQ(Customise(kCMDeviceDisplay, kDisplay, second), kCMSuccess);
  EXPECT_EQ(reader.Status().st_nlink, 0);
  EXPECT_EQ(ReadFile(shared), copyOf(second));

  ASSERT_EQ(UpdateSharedProfile(kSharedGenericGray), kCMSuccess);
  // Byte 20 is the colour space, which stands at 16 in the profile header, after the four leading
  // bytes.
  EXPECT_EQ(LoadBigEndian<CMFourCC>(&ReadFile(OwnCopies() / "_PXGENGPROFILE").at(20)),
            kCMSpaceGray);
}

// As an attacker who may kill the chooser at any moment would: between storing the choice and
// publishing the copy, the copy must have gone, so that nobody believes one that is wrong.
TEST_F(Displays, AKilledChoiceLeavesTheSharedCopyCurrentOrAbsent) {
  constexpr int kKills = 40;
  // The window is a fraction of each choice; the killing goes on until a kill has landed in it.
  constexpr int kMostKills = 400;
  constexpr int kLongestWait = 5000;  // Microseconds.
  const fs::path profiles[2] = {Save("first.icc", WideProfile(2.2)),
                                Save("second.icc", WideProfile(1.8))};
  Install(kCMDeviceDisplay, kDisplay, profiles[0]);
  const fs::path shared = OwnCopies() / kCMSharedSystemProfile;
  std::minstd_rand random(29);
  int absent = 0;
  // Runs at least 40 rounds, then on to at most 400 while no kill has found the copy absent.
  for (int kill = 0; kill < kKills || (absent == 0 && kill < kMostKills); ++kill) {
    const pid_t chooser = StartChild([&] {
      for (;;) {
        for (const fs::path& profile : {profiles[1], profiles[0]}) {
          const CMProfileLocation location = PathLocation(profile);
          NCMSetSystemProfile(&location);
        }
      }
    });
    std::this_thread::sleep_for(std::chrono::microseconds(random() % kLongestWait));
    ::kill(chooser, SIGKILL);
    // Waiting for the child's end makes sure that it no longer writes while the files are
    // compared.
    waitpid(chooser, nullptr, 0);

    const Bytes copy = fs::exists(shared) ? ReadFile(shared) : Bytes();
    // One whose writing was cut short has no valid signature, and counts as none.
    constexpr size_t kSignatureAt = 4 + offsetof(icHeader, magic);
    // The length is checked first, so that the signature is not read past the end of an empty or
    // short copy.
    if (copy.size() < kSignatureAt + 4 ||
        LoadBigEndian<uint32_t>(&copy[kSignatureAt]) != kCMProfileMagic) {
      ++absent;
      continue;
    }
    const std::string chosen = CurrentProfile(kCMDeviceDisplay, kDisplay);
    ASSERT_EQ(copy, CopyOf(root_ / chosen)) << "after kill " << kill;
  }
  EXPECT_GT(absent, 0) << "no kill came between storing a choice and publishing its copy";
}

TEST_F(Displays, AStrangerCanNeitherStandInForTheUsersCopyNorHaveItsLossTakenForSuccess) {
  const std::optional<Account> user = OrdinaryUser();
  const std::optional<Account> stranger = Stranger();
  if (!stranger) GTEST_SKIP() << kNeedsAccounts;
  const fs::path profile = Save("display.icc", WideProfile(2.2));
  OpenTo(*user);
  const fs::path shared = SharedMemoryFolder();
  const fs::path usersFolder = shared / UserFolderName(user->user);
  const Bytes forged = CopyOf(Save("forged.icc", WideProfile(1.8)));

  // The stranger comes first to the names of all users and to the name of the user's own folder.
  InChildAs(*stranger, [&] {
    WriteFile(shared / kCMSharedSystemProfile, forged);
    WriteFile(usersFolder / kCMSharedSystemProfile, forged);
  });
  // The choice is stored even though its copy cannot be published, and the status reports the
  // failed copy. Registering a printer touches no display profile, so it succeeds.
  InChildAs(*user, [&] {
    EXPECT_EQ(Register(kCMDeviceDisplay, kDisplay), kCMAccessRefused);
    EXPECT_EQ(CMSetDeviceFactoryProfiles(kCMDeviceDisplay, kDisplay, 1,
                                         ProfileList({{1, profile}}).get()),
              kCMAccessRefused);
    EXPECT_EQ(CurrentProfile(kCMDeviceDisplay, kDisplay), "display.icc");
    EXPECT_EQ(Register(kCMDevicePrinter, 1), kCMSuccess);
    const auto ignore = [](const char*, PXDictionaryRef, void*) {};
    EXPECT_EQ(PXObserveNotices(kPXDistributedCentre, nullptr, ignore, nullptr, nullptr),
              kCMAccessRefused);
  });
  EXPECT_EQ(ReadFile(usersFolder / kCMSharedSystemProfile), forged);

  // With the stranger's folder gone, setting the state again is enough to publish the copy, though
  // the chosen profile stays the same.
  fs::remove_all(usersFolder);
  InChildAs(*user, [&] { EXPECT_EQ(CMSetDeviceState(kCMDeviceDisplay, kDisplay, 2), kCMSuccess); });
  EXPECT_EQ(ReadFile(usersFolder / kCMSharedSystemProfile), CopyOf(profile));
  for (const fs::path& item : {usersFolder, usersFolder / kCMSharedSystemProfile}) {
    struct stat status {};
    // lstat looks at the item itself, so a link put in its place would not pass for what it points
    // to.
    ASSERT_EQ(lstat(item.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, user->user) << item;
    EXPECT_EQ(status.st_mode & 07777, fs::is_directory(item) ? 0755 : 0644) << item;
  }
  EXPECT_EQ(ReadFile(shared / kCMSharedSystemProfile), forged);
}

}  // namespace
}  // namespace lumivane::test
