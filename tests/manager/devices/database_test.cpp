/*
 * Exercises the device database through its public calls and through the JSON files under the
 * test's root folder. Devices are registered in a user's or a shared scope, given factory and
 * custom profiles, and read back by lookup, by iteration or as stored text. The helpers turn
 * iterations into plain lists and check the reported counts on the way. Several tests write the
 * JSON by hand, or spoil files and folders, to see what is still read and which status comes back.
 * Device ID 0 in a call stands for the default device of its class.
 */
#include <sys/stat.h>

#include <algorithm>

#include "platform/files/file_spec.h"
#include "platform/objects/json.h"
#include "tests/support/device_world.h"

namespace lumivane::test {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::Not;
using Devices = DeviceWorld;

constexpr CMFourCC kPrinter = kCMDevicePrinter;

// The ID starts at 1 so that a failing call has to set it to 0 itself. Gives 0 where the class has
// no default.
uint32_t DefaultDevice(CMFourCC deviceClass) {
  uint32_t id = 1;
  const CMStatus status = CMGetDefaultDevice(deviceClass, &id);
  EXPECT_EQ(status == kCMSuccess, id != 0);
  return id;
}

// The file, the name and the scope of each profile.
std::vector<std::string> ProfilesOfSet(uint32_t flags) {
  std::vector<std::string> lines;
  // Captures nothing, so that it converts to a plain callback; the list travels through the
  // context pointer instead.
  const auto add = [](DeviceRecord*, ScopedDeviceProfileEntry* profile, void* list) {
    static_cast<std::vector<std::string>*>(list)->push_back(
        fs::path(PathOfLocation(profile->location)).filename().string() + ", " +
        English(profile->names) + (profile->scope.user == kPXAnyUser ? ", shared" : ", mine"));
    return CMCallbackStatus{0};
  };
  uint32_t count = 0;
  EXPECT_EQ(CMIterateDeviceProfiles(add, nullptr, &count, flags, &lines), kCMSuccess);
  EXPECT_EQ(count, lines.size());
  return lines;
}

// The IDs of the devices visited, which are also the ones counted.
std::vector<uint32_t> DevicesVisited() {
  std::vector<uint32_t> ids;
  const auto add = [](DeviceRecord* device, void* list) {
    static_cast<std::vector<uint32_t>*>(list)->push_back(device->deviceID);
    return CMCallbackStatus{0};
  };
  uint32_t count = 0;
  uint32_t countAlone = 0;
  EXPECT_EQ(CMIterateColorDevices(add, nullptr, &count, &ids), kCMSuccess);
  // Without a callback the call only counts, and must reach the same number as the visit.
  EXPECT_EQ(CMIterateColorDevices(nullptr, nullptr, &countAlone, nullptr), kCMSuccess);
  EXPECT_EQ(count, ids.size());
  EXPECT_EQ(countAlone, ids.size());
  return ids;
}

// The files in `folder` of the profiles that listing gives, in the order of their names.
std::vector<std::string> FilesListedIn(const fs::path& folder) {
  // The callback has a single context pointer, so the folder to compare with and the list to fill
  // travel together.
  struct Found {
    fs::path folder;
    std::vector<std::string> files;
  } found{folder, {}};
  const auto add = [](ProfileIterationInfo* info, void* context) {
    auto& seen = *static_cast<Found*>(context);
    const fs::path path = PathOfLocation(info->location);
    if (path.parent_path() == seen.folder) seen.files.push_back(path.filename());
    return CMCallbackStatus{0};
  };
  EXPECT_EQ(CMIterateLumivaneFolder(add, nullptr, nullptr, &found), kCMSuccess);
  std::ranges::sort(found.files);
  return found.files;
}

// The ID is stored as a signed number, so 0xFFFFFFFF appears as -1 both in the value and in the
// key. The space in the file name becomes %20. The expected text is parsed and written again so
// that its line breaks and spacing do not count.
TEST_F(Devices, AreStoredInTheDocumentedForm) {
  Install(kPrinter, 0xFFFFFFFF, Save("a b.icc"), kUser);
  ASSERT_EQ(CMSetDeviceState(kPrinter, 0, 6), kCMSuccess);

  const std::string expected = R"({"LumivaneDevices": {"DefaultDevice-prtr": -1, "Device-prtr-1": {
      "DeviceName": {"en": "Device"}, "DefaultProfileID": 1, "DeviceState": 6,
      "DeviceFactoryProfiles": {"1": {"ProfileLocType": 5, "ProfileName": {"en": "Profile 1"},
      "ProfileLocURL": ")" + MakeObject<PXURL>(root_.native())->Text() +
                               R"(/a%20b.icc"}}}}})";
  EXPECT_EQ(TextOf(root_ / "preferences/user/Global.json"),
            WriteJSON(*ParseJSON(ViewBytes(expected.data(), expected.size()))));
}

TEST_F(Devices, RegisteredInOneProcessAreSeenInAnother) {
  const fs::path profile = Save("press.icc", PressProfile());
  // This process has now looked at an empty database, so what it reads below must be fresh and not
  // remembered from here.
  EXPECT_EQ(CMIterateColorDevices(nullptr, nullptr, nullptr, nullptr), kCMNoDeviceDatabase);
  InChild([&] { Install(kPrinter, 7, profile, kHost); });

  Ref<PXDictionary> names;
  DeviceRecord record{};
  record.names = names.Out();
  // The version must be filled in before the call; a record left at zero is refused.
  EXPECT_EQ(CMGetDeviceInfo(kPrinter, 7, &record), kCMBadParameter);
  record.version = kCMDeviceRecordVersion;
  ASSERT_EQ(CMGetDeviceInfo(kPrinter, 0, &record), kCMSuccess);
  EXPECT_TRUE(record.deviceID == 7 && record.defaultProfileID == 1 && record.profileCount == 1);
  EXPECT_TRUE(record.scope.user == kPXAnyUser && record.scope.host == kPXCurrentHost);
  EXPECT_EQ(English(names.get()), "Device");
  EXPECT_EQ(Register(kPrinter, 7), kCMDeviceAlreadyRegistered);

  // The caller gets names of its own: changing them must not show in the next answer.
  names->Put("en", MakeString("Scribbled on"));
  record.names = names.Out();
  ASSERT_EQ(CMGetDeviceInfo(kPrinter, 7, &record), kCMSuccess);
  EXPECT_EQ(English(names.get()), "Device");
}

// Process p registers p * 25 + 1 to p * 25 + 25, so the eight ranges meet without overlap and
// cover 1 to 200. A write based on stale contents would drop another process's devices.
TEST_F(Devices, EightProcessesRegisteringAtOnceLoseNone) {
  std::vector<pid_t> children;
  for (uint32_t process = 0; process < 8; ++process) {
    children.push_back(StartChild([=] {
      for (uint32_t i = 1; i <= 25; ++i)
        EXPECT_EQ(Register(kPrinter, process * 25 + i), kCMSuccess);
    }));
  }
  for (const pid_t child : children) EXPECT_TRUE(ChildSucceeds(child));

  uint32_t last = 0;
  // Stops with 1 at the first ID that is not one more than the last, so a gap, a repeat or a wrong
  // order all fail the visit.
  const auto expectNext = [](DeviceRecord* device, void* previous) {
    return static_cast<CMCallbackStatus>(device->deviceID != ++*static_cast<uint32_t*>(previous));
  };
  EXPECT_EQ(CMIterateColorDevices(expectNext, nullptr, nullptr, &last), kCMSuccess);
  EXPECT_EQ(last, 200);
}

TEST_F(Devices, BadRegistrationsAreRefused) {
  EXPECT_EQ(Register(0, 1), kCMBadParameter);
  EXPECT_EQ(Register(kPrinter, 0), kCMBadParameter);
  EXPECT_EQ(Register(kPrinter, 1, {kPXCurrentHost, kPXCurrentUser}), kCMBadParameter);
  // The cast gets past the compiler, so the manager has to look at the object's actual type.
  const Ref<PXString> text = MakeString("no dictionary");
  EXPECT_EQ(
      CMRegisterColorDevice(kPrinter, 1, reinterpret_cast<PXDictionaryRef>(text.get()), &kUser),
      kCMBadParameter);
  // Shows that none of the refusals above left a device behind.
  EXPECT_EQ(CMUnregisterColorDevice(kPrinter, 1), kCMDeviceNotRegistered);
}

// Registering for everyone fails as a whole, and the same ID is then free for the user's own
// scope. Passing null for the profiles takes the custom one away, so the factory profile is
// current again.
TEST_F(Devices, AUserWhoCannotWriteTheSharedScopesStillManagesTheirOwn) {
  ForbidSharedScopes();
  EXPECT_EQ(Register(kPrinter, 1, kEveryone), kCMPreferencesNotWritten);
  Install(kPrinter, 1, Save("factory.icc"), kUser);
  EXPECT_EQ(CMSetDefaultDevice(kPrinter, 1), kCMSuccess);
  EXPECT_EQ(Customise(kPrinter, 1, Save("custom.icc"), kUser), kCMSuccess);
  EXPECT_EQ(CMSetDeviceProfiles(kPrinter, 1, nullptr, nullptr), kCMSuccess);
  EXPECT_EQ(CurrentProfile(kPrinter, 0), "factory.icc");
}

// A umask of 0077 would cut 0755 to 0700 and 0644 to 0600, so the wider modes must be set
// regardless of it. Lock files stay with their owner. The folders open to all have the sticky bit,
// which keeps users from deleting each other's files. The mask is changed in a child, so this
// process keeps its own.
TEST_F(Devices, WhatAllUsersShareIsOpenToThemWhateverTheUmask) {
  InChild([] {
    umask(0077);
    EXPECT_EQ(Register(kPrinter, 1, kHost), kCMSuccess);
    uint32_t count = 0;
    EXPECT_EQ(CMIterateLumivaneFolder(nullptr, nullptr, &count, nullptr), kCMSuccess);
  });
  for (const auto& item : fs::recursive_directory_iterator(root_ / "preferences")) {
    const int mode = item.is_directory() ? 0755 : item.path().extension() == ".lock" ? 0600 : 0644;
    EXPECT_EQ(item.status().permissions(), fs::perms(mode)) << item;
  }
  for (const char* folder : {"caches", "tmp", "shm"}) {
    EXPECT_EQ(fs::status(root_ / folder).permissions(), fs::perms(01777)) << folder;
  }
}

TEST_F(Devices, AnUnregistrationThatCannotBeStoredFails) {
  ASSERT_EQ(Register(kPrinter, 1, kEveryone), kCMSuccess);
  const fs::path lock = root_ / "preferences/shared/Global.json.lock";
  // A directory in place of the lock file cannot be opened for writing, so the change cannot be
  // stored.
  fs::remove(lock);
  fs::create_directory(lock);
  EXPECT_EQ(CMUnregisterColorDevice(kPrinter, 1), kCMPreferencesNotWritten);
}

// Unregistering removes the device but not the user's custom profile and state. They apply again
// once the ID is registered, even though the scope is a different one.
TEST_F(Devices, RegisteringAgainInAnotherScopeBringsTheUsersChoicesBack) {
  Install(kPrinter, 1, Save("factory.icc"), kUser);
  ASSERT_EQ(Customise(kPrinter, 1, Save("custom.icc"), kUser), kCMSuccess);
  ASSERT_EQ(CMSetDeviceState(kPrinter, 1, 4), kCMSuccess);
  ASSERT_EQ(CMUnregisterColorDevice(kPrinter, 1), kCMSuccess);
  // CurrentProfile gives the status as text where there is no profile to name.
  EXPECT_EQ(CurrentProfile(kPrinter, 1), std::to_string(kCMDeviceNotRegistered));

  Install(kPrinter, 1, root_ / "factory.icc", kUserAndHost);
  EXPECT_EQ(CurrentProfile(kPrinter, 1), "custom.icc");
  uint32_t state = 0;
  EXPECT_EQ(CMGetDeviceState(kPrinter, 1, &state), kCMSuccess);
  EXPECT_EQ(state, 4);
}

// 10 becomes the default although 9 was there first, but 0x80000000, registered after the default
// was asked for, does not displace it. Once 10 is gone the larger ID takes over and keeps the
// place when 10 returns. IDs compare as unsigned; as a signed number 0x80000000 would be the
// smallest.
TEST_F(Devices, TheLargestIDBecomesTheDefaultAndStaysItUntilUnregistered) {
  uint32_t id = 0;
  EXPECT_EQ(CMGetDefaultDevice(kPrinter, &id), kCMNoDeviceDatabase);
  for (const uint32_t printer : {9, 10, 5}) ASSERT_EQ(Register(kPrinter, printer), kCMSuccess);
  // The database exists by now, so a class without devices gets a different status from the one
  // above.
  EXPECT_EQ(CMGetDefaultDevice(kCMDeviceScanner, &id), kCMDeviceNotRegistered);
  EXPECT_EQ(DefaultDevice(kPrinter), 10);
  ASSERT_EQ(Register(kPrinter, 0x80000000), kCMSuccess);
  EXPECT_EQ(DefaultDevice(kPrinter), 10);

  ASSERT_EQ(CMUnregisterColorDevice(kPrinter, 10), kCMSuccess);
  ASSERT_EQ(Register(kPrinter, 10), kCMSuccess);
  EXPECT_EQ(DefaultDevice(kPrinter), 0x80000000);
}

// Only the second entry is spoiled. The first is good, so a list stored entry by entry would
// already have replaced good.icc by the time the error is found. An ID of 1 is refused because the
// first entry has it already.
TEST_F(Devices, BadFactoryProfilesAreRefusedAndChangeNothing) {
  const fs::path good = Save("good.icc");
  Install(kCMDeviceDisplay, 1, good);
  using Spoil = std::function<void(DeviceProfileEntry&)>;
  const auto at = [](const fs::path& path) -> Spoil {
    return [path](auto& entry) { entry.location = PathLocation(path); };
  };
  const std::pair<Spoil, CMStatus> cases[] = {
      {[](auto& entry) { entry.version = 0x20000; }, kCMBadParameter},
      {[](auto& entry) { entry.reserved = 1; }, kCMBadParameter},
      {[](auto& entry) { entry.profileID = 0; }, kCMBadParameter},
      {[](auto& entry) { entry.profileID = 1; }, kCMBadParameter},
      {[](auto& entry) { entry.names = nullptr; }, kCMBadParameter},
      {[](auto& entry) { entry.location.kind = kLocationBuffer; }, kCMBadLocation},
      {at(root_ / "missing.icc"), kCMBadLocation},
      {at(Save("gray.icc", GrayProfile())), kCMInvalidProfile},
      {at(Save("scanner.icc", TableRGBProfile())), kCMInvalidProfile},
  };
  for (const auto& [spoil, status] : cases) {
    ProfileList list({{1, Save("other.icc")}, {2, good}});
    spoil(list[1]);
    EXPECT_EQ(CMSetDeviceFactoryProfiles(kCMDeviceDisplay, 1, 2, list.get()), status);
    EXPECT_EQ(CurrentProfile(kCMDeviceDisplay, 1), "good.icc");
  }
}

// Device 1 in the user's scope is sound throughout, while each case puts a different device 2 into
// the shared scope. Whatever is wrong with that one, device 1 must still be visited and its
// profile file listed.
TEST_F(Devices, OneUnreadableRecordCostsNoOtherDeviceItsVisitOrItsListing) {
  const fs::path good = Save("drivers/good.icc");
  const fs::path four = Save("drivers/four.icc");
  const fs::path five = Save("drivers/five.icc");
  const fs::path other = Save("drivers/other.icc");
  // Device 2 of the shared scope, written by a hand or a build other than this one.
  const auto byHand = [&](const std::string& devices) {
    // Copies the text, because the function runs long after the parameter is gone.
    return [this, devices] {
      WriteText(root_ / "preferences/shared/Global.json",
                R"({"LumivaneDevices": {)" + devices + "}}");
    };
  };
  const std::string names = R"("DeviceName": {"en": "Device"})";
  const std::string profiles =
      R"("DeviceFactoryProfiles": {"5": {"ProfileLocType": 5, "ProfileName": {"en": "Profile 5"},
      "ProfileLocURL": ")" +
      MakeObject<PXURL>(five.native())->Text() + R"("}})";

  struct Case {
    const char* what;
    std::function<void()> make;
    std::vector<uint32_t> devices;
    std::vector<std::string> profiles;
    // A record that is skipped by the visit can still be the default, as its key alone names
    // device 2. Keys ending in "two" or "02" name no device, which leaves 1.
    uint32_t defaultDevice;
  };
  const std::string goodOne = "good.icc, Profile 1, mine";
  const Case cases[] = {
      {"changes that failed on a repeated ID",
       [&] {
         ASSERT_EQ(Register(kPrinter, 2, kEveryone), kCMSuccess);
         ProfileList factory({{4, four}, {5, five}});
         ASSERT_EQ(CMSetDeviceFactoryProfiles(kPrinter, 2, 4, factory.get()), kCMSuccess);
         // The entries before the bad one chose a profile that stays, and then one that does not.
         for (const uint32_t chosen : {5, 7}) {
           ProfileList repeated({{chosen, other}, {chosen, other}});
           // Both lists repeat an ID and are refused, and other.icc is never taken. The device
           // ends up with five.icc each time: 5 is among its stored profiles, whereas 7 is not.
           EXPECT_EQ(CMSetDeviceFactoryProfiles(kPrinter, 2, chosen, repeated.get()),
                     kCMBadParameter);
           EXPECT_EQ(CurrentProfile(kPrinter, 2), "five.icc");
         }
       },
       {1, 2},
       {goodOne, "four.icc, Profile 4, shared", "five.icc, Profile 5, shared"},
       2},
      {"a default that is no profile's",
       byHand(R"("Device-prtr2": {)" + names + R"(, "DefaultProfileID": 9, )" + profiles + "}"),
       {1},
       {goodOne},
       2},
      {"profiles without a default",
       byHand(R"("Device-prtr2": {)" + names + ", " + profiles + "}"),
       {1},
       {goodOne},
       2},
      {"names that are no dictionary",
       byHand(R"("Device-prtr2": {"DeviceName": "Device", "DefaultProfileID": 5, )" + profiles +
              "}"),
       {1},
       {goodOne},
       2},
      {"a number that is none",
       byHand(R"("Device-prtrtwo": {)" + names + R"(, "DefaultProfileID": 5, )" + profiles + "}"),
       {1},
       {goodOne},
       1},
      {"a number written otherwise",
       byHand(R"("Device-prtr02": {)" + names + R"(, "DefaultProfileID": 5, )" + profiles + "}"),
       {1},
       {goodOne},
       1},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    // Each case starts from an empty database. The profile files are in another folder and
    // survive.
    fs::remove_all(root_ / "preferences");
    Install(kPrinter, 1, good, kUser);
    test.make();

    EXPECT_THAT(DevicesVisited(), ElementsAreArray(test.devices));
    EXPECT_THAT(ProfilesOfSet(kCMProfileSetAll), ElementsAreArray(test.profiles));
    std::vector<std::string> files;
    // Cuts each line at its first comma, which leaves the file name. The listing of the folder
    // must agree with the visit, so other.icc, which no device uses, may not appear.
    for (const std::string& line : test.profiles) files.push_back(line.substr(0, line.find(',')));
    std::ranges::sort(files);
    EXPECT_THAT(FilesListedIn(good.parent_path()), ElementsAreArray(files));
    EXPECT_EQ(DefaultDevice(kPrinter), test.defaultDevice);
  }
}

// The buffer has room for two of three profiles. The call succeeds, fills two and reports the size
// that all three need. Entries come in numeric order, 2, 3, 10, and not in the order given or as
// text. The default 99 matches no entry and is read back as 10. Profile 3 was given without a
// location, so asking for it finds a missing profile.
TEST_F(Devices, AListIsFilledAsFarAsItsCapacityGoes) {
  const fs::path file = Save("factory.icc");
  ProfileList given({{10, file}, {2, file}, {3, {}}});
  given[1].location = MakeFileLocation(SpecOfPath(file));
  ASSERT_EQ(Register(kPrinter, 1), kCMSuccess);
  ASSERT_EQ(CMSetDeviceFactoryProfiles(kPrinter, 1, 99, given.get()), kCMSuccess);

  ProfileList taken({{0, {}}, {0, {}}});
  uint32_t size = 4 + 2 * sizeof(DeviceProfileEntry);
  uint32_t defaultID = 0;
  ASSERT_EQ(CMGetDeviceFactoryProfiles(kPrinter, 1, &defaultID, &size, taken.get()), kCMSuccess);
  EXPECT_EQ(size, 4 + 3 * sizeof(DeviceProfileEntry));
  EXPECT_EQ(defaultID, 10);
  // The unary plus passes a copy of the value, so the matcher binds no reference to the field
  // itself.
  ASSERT_EQ(+taken.get()->count, 2);
  EXPECT_EQ(+taken[0].location.kind, kLocationFileSpec);
  EXPECT_EQ(NameOf(taken[0].location), "factory.icc");
  // The names in a filled list belong to the caller, so they are adopted here and released.
  EXPECT_EQ(English(Ref<PXDictionary>::Adopt(taken[0].names).get()), "Profile 2");
  EXPECT_EQ(English(Ref<PXDictionary>::Adopt(taken[1].names).get()), "Profile 3");
  EXPECT_EQ(CurrentProfile(kPrinter, 1, 3), std::to_string(kCMMissingProfile));
}

// A custom profile needs a factory profile with the same ID, and a scope that suits the device's
// own. Here it replaces profile 2 in the set that 0x10 selects, while kCMProfileSetAll gives both.
TEST_F(Devices, EachSetOfProfilesIsVisitedWithItsNamesAndScope) {
  ASSERT_EQ(Register(kPrinter, 1, kEveryone), kCMSuccess);
  const fs::path custom = Save("custom.icc");
  EXPECT_EQ(Customise(kPrinter, 1, custom, kUser, 2), kCMNoFactoryProfiles);
  ProfileList factory({{1, Save("one.icc")}, {2, Save("two.icc")}});
  ASSERT_EQ(CMSetDeviceFactoryProfiles(kPrinter, 1, 2, factory.get()), kCMSuccess);
  EXPECT_EQ(Customise(kPrinter, 1, custom, kUserAndHost), kCMBadParameter);
  EXPECT_EQ(Customise(kPrinter, 1, custom, kUser, 3), kCMBadParameter);
  ASSERT_EQ(Customise(kPrinter, 1, custom, kUser), kCMSuccess);

  const char* one = "one.icc, Profile 1, shared";
  const char* two = "two.icc, Profile 2, shared";
  const char* mine = "custom.icc, Profile 2, mine";
  EXPECT_THAT(ProfilesOfSet(kCMProfileSetFactory), ElementsAre(one, two));
  EXPECT_THAT(ProfilesOfSet(kCMProfileSetCustom), ElementsAre(mine));
  EXPECT_THAT(ProfilesOfSet(0x10), ElementsAre(one, mine));
  EXPECT_THAT(ProfilesOfSet(kCMProfileSetAll), ElementsAre(one, two, mine));
  EXPECT_EQ(CMIterateDeviceProfiles(nullptr, nullptr, nullptr, 5, nullptr), kCMBadParameter);

  // A custom profile whose file is gone gives way at once, and is dropped by the next write.
  fs::remove(custom);
  EXPECT_THAT(ProfilesOfSet(kCMProfileSetCurrent), ElementsAre(one, two));
  const fs::path stored = root_ / "preferences/user/Global.json";
  EXPECT_THAT(TextOf(stored), HasSubstr("custom.icc"));
  ASSERT_EQ(Register(kPrinter, 2, kUser), kCMSuccess);
  EXPECT_THAT(TextOf(stored), Not(HasSubstr("custom.icc")));
}

// The user's choice goes into the user's own file, and the shared file must stay the same to the
// byte. When the maker's list shrinks to profile 1, the chosen 2 is no longer supplied and the
// maker's default applies.
TEST_F(Devices, TheUsersDefaultProfileCountsWhileTheMakerStillSuppliesIt) {
  ASSERT_EQ(Register(kPrinter, 1, kEveryone), kCMSuccess);
  EXPECT_EQ(CMSetDeviceDefaultProfileID(kPrinter, 1, 2), kCMNoFactoryProfiles);
  ProfileList factory({{1, Save("one.icc")}, {2, Save("two.icc")}});
  ASSERT_EQ(CMSetDeviceFactoryProfiles(kPrinter, 1, 1, factory.get()), kCMSuccess);
  EXPECT_EQ(CMSetDeviceDefaultProfileID(kPrinter, 1, 3), kCMBadParameter);

  const std::string shared = TextOf(root_ / "preferences/shared/Global.json");
  ASSERT_EQ(CMSetDeviceDefaultProfileID(kPrinter, 1, 2), kCMSuccess);
  EXPECT_EQ(CurrentProfile(kPrinter, 1), "two.icc");
  EXPECT_EQ(TextOf(root_ / "preferences/shared/Global.json"), shared);

  factory.get()->count = 1;
  ASSERT_EQ(CMSetDeviceFactoryProfiles(kPrinter, 1, 1, factory.get()), kCMSuccess);
  EXPECT_EQ(CurrentProfile(kPrinter, 1), "one.icc");
}

// The callback's -7 ends the visit and becomes its status, yet the seed is updated all the same.
// The second call therefore finds nothing new and succeeds without calling back. Asking for a
// count forces the visit, and so does any change, such as the new state.
TEST_F(Devices, AnUnchangedSeedSparesTheVisitUnlessACountIsWanted) {
  ASSERT_EQ(Register(kPrinter, 1), kCMSuccess);
  const auto stop = [](DeviceRecord*, void*) { return CMCallbackStatus{-7}; };
  uint32_t seed = 0;
  uint32_t count = 0;
  EXPECT_EQ(CMIterateColorDevices(stop, &seed, nullptr, nullptr), -7);
  EXPECT_EQ(CMIterateColorDevices(stop, &seed, nullptr, nullptr), kCMSuccess);
  EXPECT_EQ(CMIterateColorDevices(stop, &seed, &count, nullptr), -7);
  ASSERT_EQ(CMSetDeviceState(kPrinter, 1, 2), kCMSuccess);
  EXPECT_EQ(CMIterateColorDevices(stop, &seed, nullptr, nullptr), -7);
}

TEST_F(Devices, StoredValuesOfTheWrongTypeAreReadAsFarAsTheyMakeSense) {
  const fs::path file = root_ / "preferences/user/Global.json";
  // The stored default "3.9" is read as 3; if it were ignored, 4 would win as the largest ID.
  // "1e99" is held at the largest 32-bit value. None of the three factory entries can be used: one
  // key is no number, one value is no dictionary, and one URL names no file.
  WriteText(file, R"({"LumivaneDevices": {"Device-": {"DeviceName": {}}, "Device-prtr9": 5,
      "DefaultDevice-prtr": "3.9", "Device-prtr4": {"DeviceName": {}},
      "Device-prtr3": {"DeviceName": {}, "DeviceState": "1e99", "DefaultProfileID": 1,
        "DeviceProfiles": [], "DeviceFactoryProfiles": {"x": {}, "2": 7,
          "1": {"ProfileLocType": 5, "ProfileLocURL": "http://x/", "Domain": 77}}}}})");
  EXPECT_EQ(DefaultDevice(kPrinter), 3);
  uint32_t state = 0;
  EXPECT_EQ(CMGetDeviceState(kPrinter, 3, &state), kCMSuccess);
  EXPECT_EQ(state, 0xFFFFFFFF);
  EXPECT_THAT(ProfilesOfSet(kCMProfileSetAll), ElementsAre());

  // With something other than a dictionary in the database's place, registering fails and reports
  // that nothing was written.
  WriteText(file, R"({"LumivaneDevices": "something else"})");
  EXPECT_EQ(Register(kPrinter, 1, kUser), kCMPreferencesNotWritten);
}

}  // namespace
}  // namespace lumivane::test
