/*
 * Changes devices and compares the notices heard on the distributed centre with an expected list
 * of texts. A NoticeLog is opened before the changes under test, and Take then returns as many
 * notices as are expected, in order of arrival. An unwanted notice between two expected ones
 * shifts the rest and so fails the comparison.
 */
#include <unistd.h>

#include <csignal>

#include "tests/support/device_world.h"

namespace lumivane::test {
namespace {

using testing::ElementsAre;
using Announcements = DeviceWorld;

// Expected ahead of the notices of each change.
constexpr char kSync[] = "ZelphLumivanePreferencesSyncNeeded";

std::string Notice(const std::string& name, const std::string& deviceClass, int id, pid_t poster) {
  return name + " DeviceClass=" + deviceClass + " DeviceID=" + std::to_string(id) +
         " NotifierPID=" + std::to_string(poster);
}

// The child stays stopped until the log is listening, so its first notice cannot be missed. The
// second round of the loop changes nothing and must be silent: eight calls give six notices.
// Device 0 stands for the default device, and the notices name it as 5.
TEST_F(Announcements, ReachAnotherProcessInOrderWithTheirPayloads) {
  ProfileList profiles({{1, Save("one.icc")}, {2, Save("two.icc")}});
  const pid_t child = StartStoppedChild([&] {
    Register(kCMDevicePrinter, 5);
    CMSetDeviceFactoryProfiles(kCMDevicePrinter, 5, 1, profiles.get());
    for (int twice = 0; twice < 2; ++twice) {
      CMSetDefaultDevice(kCMDevicePrinter, 5);
      CMSetDeviceDefaultProfileID(kCMDevicePrinter, 0, 2);
    }
    CMSetDeviceProfile(kCMDevicePrinter, 0, &kUserAndHost, 0, nullptr);
    CMUnregisterColorDevice(kCMDevicePrinter, 5);
  });
  ASSERT_GT(child, 0);
  NoticeLog log(kPXDistributedCentre);
  kill(child, SIGCONT);
  ASSERT_TRUE(ChildSucceeds(child));

  std::vector<std::string> expected;
  for (const char* name : {"CMDeviceRegisteredNotification", "CMDeviceProfilesNotification",
                           "CMDefaultDeviceNotification", "CMDefaultDeviceProfileNotification",
                           "CMDeviceProfilesNotification", "CMDeviceUnregisteredNotification"}) {
    expected.insert(expected.end(), {kSync, Notice(name, "prtr", 5, child)});
  }
  EXPECT_EQ(log.Take(expected.size()), expected);
}

// One registration gives two notices but a single sync notice ahead of them.
TEST_F(Announcements, OfADisplayAreFollowedByOneForDisplaySoftware) {
  NoticeLog log(kPXDistributedCentre);
  ASSERT_EQ(Register(kCMDeviceDisplay, 2), kCMSuccess);
  EXPECT_THAT(log.Take(3),
              ElementsAre(kSync, Notice("CMDeviceRegisteredNotification", "mntr", 2, getpid()),
                          Notice("CMDisplayDeviceProfilesNotification", "mntr", 2, getpid())));
}

// Repeating a state is silent unless kAlways is set. The kind depends on the old state as well as
// the new: 1 after kAlways is Offline, but 1 after 3 is State. Each silent step is followed by one
// that announces, so a stray notice would be noticed.
TEST_F(Announcements, OfStatesTellTheListeningThreadWhatKindOfChangeItWas) {
  ASSERT_EQ(Register(kCMDeviceScanner, 1), kCMSuccess);
  NoticeLog log(kPXDistributedCentre);
  constexpr uint32_t kAlways = kCMDeviceStateAlwaysAnnounce;
  const std::pair<uint32_t, std::string> steps[] = {{0, ""},
                                                    {kAlways, "Online"},
                                                    {1, "Offline"},
                                                    {1, ""},
                                                    {1 | kAlways, "Offline"},
                                                    {3, "Online"},
                                                    {3, ""},
                                                    {1, "State"},
                                                    {0, "Online"},
                                                    {2, "State"}};
  std::vector<std::string> expected;
  for (const auto& [state, kind] : steps) {
    ASSERT_EQ(CMSetDeviceState(kCMDeviceScanner, 1, state), kCMSuccess);
    if (kind.empty()) continue;
    expected.insert(expected.end(),
                    {kSync, Notice("CMDevice" + kind + "Notification", "scnr", 1, getpid())});
  }
  EXPECT_EQ(log.Take(expected.size()), expected);
}

}  // namespace
}  // namespace lumivane::test
