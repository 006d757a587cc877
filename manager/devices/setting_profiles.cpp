// Giving devices their factory and custom profiles, and choosing the default one.
#include <span>

#include "lumivane/displays.h"
#include "manager/devices/announcements.h"
#include "manager/devices/database/device.h"
#include "manager/devices/database/stored_location.h"
#include "manager/storage/file_locations.h"
#include "platform/base/status.h"

using namespace lumivane;

namespace {

std::span<const DeviceProfileEntry> EntriesOf(const DeviceProfileList& list) {
  return {list.entries, list.count};
}

void CheckEntry(const DeviceProfileEntry& entry) {
  Require(
      entry.version == kCMDeviceProfileEntryVersion && entry.reserved == 0 && entry.profileID != 0,
      kCMBadParameter);
}

Ref<PXDictionary> NewProfileEntry(const Device& device, const CMProfileLocation& location) {
  CheckProfileLocation(device.address.deviceClass, location);
  auto profile = MakeObject<PXDictionary>();
  SetProfileLocation(*profile, &location);
  return profile;
}

void AddFactoryProfile(const Device& device, const DeviceProfileEntry& entry,
                       PXDictionary& profiles) {
  CheckEntry(entry);
  const std::string key = ProfileKey(entry.profileID);
  PXDictionaryRef names = entry.names;
  Require(names != nullptr && profiles.Find(key) == nullptr, kCMBadParameter);
  const Ref<PXDictionary> profile = NewProfileEntry(device, entry.location);
  Require(As<PXDictionary>(names) != nullptr, kCMBadParameter);
  profile->Put(kProfileNameKey, Ref<PXDictionary>::Share(names));
  profiles.Put(key, profile);
}

// Without factory profiles, the default is never read.
bool MayBeDefault(const PXDictionary& entry, uint32_t profileID) {
  const auto* profiles = entry.FindAs<PXDictionary>(kFactoryProfilesKey);
  return profiles == nullptr || profiles->Find(ProfileKey(profileID)) != nullptr;
}

void SetCustomProfiles(const Device& device, Domain domain,
                       std::span<const DeviceProfileEntry> entries) {
  const PXDictionary& factoryProfiles = device.FactoryProfiles();
  Require(domain == device.home || domain == BumpDomain(device.home), kCMBadParameter);

  // The profiles are opened before other processes are kept waiting. Null takes one away.
  PXDictionary::Map changes;
  for (const DeviceProfileEntry& entry : entries) {
    CheckEntry(entry);
    const std::string key = ProfileKey(entry.profileID);
    Require(factoryProfiles.Find(key) != nullptr, kCMBadParameter);
    const bool remove = entry.location.kind == kLocationNone;
    changes[key] = remove ? nullptr : NewProfileEntry(device, entry.location);
  }
  ChangeDeviceEntry(device.address, domain, [&](PXDictionary& stored) {
    PXDictionary& profiles = DictionaryUnder(stored, kCustomProfilesKey);
    for (const auto& [key, profile] : changes) profiles.Put(key, profile);
  });
}

// A domain with nothing to remove is left alone, for the user may not be allowed to write it.
void RemoveCustomProfiles(const Device& device) {
  for (Domain domain = kLastDomain; domain >= device.home; --domain) {
    const Ref<PXDictionary> entry = GetDeviceEntry(device.address, domain);
    if (entry && entry->Find(kCustomProfilesKey) != nullptr) {
      SetValueForDevice(device.address, kCustomProfilesKey, nullptr, domain);
    }
  }
}

void ProfilesHaveChanged(DeviceAddress device) {
  // Most profiles have no curves to load, which is no failure of the change.
  if (device.deviceClass == kCMDeviceDisplay) _CMLoadProfileLutsByAVID(device.id);
  Check(PostDeviceNotification(device, kCMDeviceProfilesNotification));
}

}  // namespace

CMStatus CMSetDeviceFactoryProfiles(CMFourCC deviceClass, uint32_t deviceID,
                                    uint32_t defaultProfileID, const DeviceProfileList* profiles) {
  return Guarded([&] {
    Require(defaultProfileID != 0 && profiles != nullptr, kCMBadParameter);
    const Device device = CheckDeviceAndClass({deviceClass, deviceID});

    const auto accepted = MakeObject<PXDictionary>();
    uint32_t chosen = 0;
    const CMStatus status = Attempt([&] {
      for (const DeviceProfileEntry& entry : EntriesOf(*profiles)) {
        AddFactoryProfile(device, entry, *accepted);
        if (chosen == 0 || entry.profileID == defaultProfileID) chosen = entry.profileID;
      }
    });
    // In one step, so that nobody sees the new default beside the old profiles. After a bad entry
    // the old profiles stay, and a default that names none of them would leave a device whose
    // record can no longer be read; so the default of the entries before it is kept only where
    // it is one of those profiles.
    if (status == kCMSuccess || chosen != 0) {
      ChangeDeviceEntry(device.address, device.home, [&](PXDictionary& entry) {
        if (status == kCMSuccess) entry.Put(kFactoryProfilesKey, accepted);
        if (chosen != 0 && MayBeDefault(entry, chosen)) {
          entry.Put(kDefaultProfileKey, MakeStoredNumber(chosen));
        }
      });
    }
    Check(status);
    ProfilesHaveChanged(device.address);
  });
}

CMStatus CMSetDeviceProfiles(CMFourCC deviceClass, uint32_t deviceID, const DeviceScope* scope,
                             const DeviceProfileList* profiles) {
  return Guarded([&] {
    Require((scope == nullptr) == (profiles == nullptr), kCMBadParameter);
    const Device device = DeviceOrDefault(deviceClass, deviceID);
    if (scope == nullptr) {
      RemoveCustomProfiles(device);
    } else {
      SetCustomProfiles(device, DomainForScope(*scope), EntriesOf(*profiles));
    }
    ProfilesHaveChanged(device.address);
  });
}

CMStatus CMSetDeviceProfile(CMFourCC deviceClass, uint32_t deviceID, const DeviceScope* scope,
                            uint32_t profileID, const CMProfileLocation* location) {
  return Guarded([&] {
    Require(scope != nullptr, kCMBadParameter);
    if (profileID == 0) Check(CMGetDeviceDefaultProfileID(deviceClass, deviceID, &profileID));
    DeviceProfileList list{1, {{kCMDeviceProfileEntryVersion, profileID, {}, nullptr, 0}}};
    if (location != nullptr) list.entries[0].location = CopyFileLocation(*location);
    Check(CMSetDeviceProfiles(deviceClass, deviceID, scope, &list));
  });
}

CMStatus CMSetDeviceDefaultProfileID(CMFourCC deviceClass, uint32_t deviceID, uint32_t profileID) {
  return Guarded([&] {
    const Device device = DeviceOrDefault(deviceClass, deviceID);
    const uint32_t current = device.Record().defaultProfileID;
    Require(profileID != 0, kCMBadParameter);
    if (profileID == current) return;
    device.CheckFactoryProfile(profileID);
    SetValueForDevice(device.address, kDefaultProfileKey, MakeStoredNumber(profileID),
                      BumpDomain(device.home));
    Check(PostDeviceNotification(device.address, kCMDefaultDeviceProfileNotification));
  });
}
