#include "manager/devices/announcements.h"

#include <unistd.h>

#include <mutex>

#include "manager/devices/database/domains.h"
#include "manager/devices/displays/shared_profiles.h"
#include "platform/notifications/centre.h"
#include "platform/objects/values.h"

namespace lumivane {
namespace {

void SyncPrefsNotification(const char*, PXDictionaryRef, void*) {
  for (const PXScopeConstant user : {kPXAnyUser, kPXCurrentUser}) {
    for (const PXScopeConstant host : {kPXAnyHost, kPXCurrentHost}) {
      ForgetSettings(GlobalPreferences(user, host));
    }
  }
}

void PostDistributedNotification(const char* name, const Ref<PXDictionary>& payload) {
  PostNotice(kPXDistributedCentre, name, payload);
}

}  // namespace

CMStatus PostDeviceNotification(DeviceAddress device, const char* name) {
  const auto payload = MakeObject<PXDictionary>();
  payload->Put(kCMNotifierPIDKey, MakeInteger(getpid()));
  if (device.deviceClass != 0) {
    payload->Put(kCMDeviceClassKey, MakeString(FourCCText(device.deviceClass)));
  }
  if (device.id != 0) payload->Put(kCMDeviceIDKey, MakeStoredNumber(device.id));

  // Whoever hears of the change must find the new copy, but hears of it even without one.
  const bool isDisplay = device.deviceClass == kCMDeviceDisplay;
  const CMStatus published = isDisplay ? RenewSharedProfile(kSharedSystem) : kCMSuccess;

  AddObserver();
  PostDistributedNotification(kCMPreferencesSyncNeededNotification, nullptr);
  PostDistributedNotification(name, payload);
  if (isDisplay) PostDistributedNotification(kCMDisplayDeviceProfilesNotification, payload);
  return published;
}

// Every read looks at the files anyway, so this observer is not worth a thread of its own. A child
// forked while another thread was adding it adds it afresh.
void AddObserver() {
  static constinit std::once_flag added;
  std::call_once(added, [] {
    ObservePassively(kPXDistributedCentre, kCMPreferencesSyncNeededNotification,
                     SyncPrefsNotification, nullptr);
  });
}

}  // namespace lumivane
