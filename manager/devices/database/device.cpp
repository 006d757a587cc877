/*
 * Answers questions about one registered device and picks the default device of a class, reading
 * stored entries and writing none. FindDevice settles the home domain and keeps that domain's
 * entry, and the methods of Device work from that entry, so a Device held for long can lag behind
 * the database. State and the default profile also look into other domains, and read those afresh
 * on each call.
 */
#include "manager/devices/database/device.h"

#include <algorithm>
#include <map>

#include "platform/base/status.h"

namespace lumivane {

uint32_t Device::State() const {
  // Only a missing key leads to the search below; a stored value that reads as 0 is still the
  // answer.
  if (Object* state = entry->Find(kDeviceStateKey)) return ReadStoredNumber(state);
  // The device may have had another home before.
  for (Domain domain = kLastDomain; domain >= kFirstDomain; --domain) {
    const Ref<PXDictionary> other = GetDeviceEntry(address, domain);
    if (Object* state = other ? other->Find(kDeviceStateKey) : nullptr) {
      return ReadStoredNumber(state);
    }
  }
  return kCMDeviceStateOnline;
}

size_t Device::FactoryProfileCount() const {
  return PXDictionaryCount(entry->FindAs<PXDictionary>(kFactoryProfilesKey));
}

const PXDictionary& Device::FactoryProfiles() const {
  const auto* profiles = entry->FindAs<PXDictionary>(kFactoryProfilesKey);
  if (profiles == nullptr) Fail(kCMNoFactoryProfiles);
  return *profiles;
}

void Device::CheckFactoryProfile(uint32_t profileID) const {
  Require(FactoryProfiles().Find(ProfileKey(profileID)) != nullptr, kCMBadParameter);
}

void Device::GetDefaultProfileID(uint32_t& profileID) const {
  // What is thrown when the maker's entry names no default: this if the user chose nothing either,
  // else whatever spoke against the user's choice.
  CMStatus failure = kCMNoFactoryProfiles;
  const Domain users = BumpDomain(home);
  // A device at home in domain 1 has the user's choice in domain 2, and one in domain 3 has it in
  // 4. In domains 2 and 4 the home entry is the user's own, so there is no second one to ask.
  const Ref<PXDictionary> choices = users != home ? GetDeviceEntry(address, users) : nullptr;
  if (const uint32_t chosen = choices ? ReadStoredNumber(choices->Find(kDefaultProfileKey)) : 0) {
    failure = Attempt([&] { CheckFactoryProfile(chosen); });
    // A choice that is no longer a factory profile is passed over. With factory profiles 1 and 2,
    // a chosen 5 and a maker's default of 1, the answer is 1.
    if (failure == kCMSuccess) {
      profileID = chosen;
      return;
    }
  }
  profileID = ReadStoredNumber(entry->Find(kDefaultProfileKey));
  Require(profileID != 0, failure);
  CheckFactoryProfile(profileID);
}

DeviceRecord Device::Record() const {
  const auto profileCount = static_cast<uint32_t>(FactoryProfileCount());
  uint32_t defaultProfileID = 0;
  // Without this test a device that has no factory profiles would throw and get no record at all.
  if (profileCount != 0) GetDefaultProfileID(defaultProfileID);
  return {.version = kCMDeviceRecordVersion,
          .deviceClass = address.deviceClass,
          .deviceID = address.id,
          .scope = ScopeForDomain(home),
          .state = State(),
          .defaultProfileID = defaultProfileID,
          .names = nullptr,
          .profileCount = profileCount,
          .reserved = 0};
}

Ref<PXDictionary> Device::CopyNames() const {
  const auto* names = entry->FindAs<PXDictionary>(kDeviceNameKey);
  if (names == nullptr) Fail(kCMDeviceNotRegistered);
  // The entry is shared, so the caller gets names of its own to change.
  return names->DeepCopy();
}

std::optional<Device> FindDevice(DeviceAddress address) {
  for (Domain domain = kFirstDomain; domain <= kLastDomain; ++domain) {
    Ref<PXDictionary> entry = GetDeviceEntry(address, domain);
    if (entry && entry->Find(kDeviceNameKey) != nullptr) {
      return Device{address, domain, std::move(entry)};
    }
  }
  return std::nullopt;
}

Device CheckDeviceAndClass(DeviceAddress address) {
  Require(address.deviceClass != 0 && address.id != 0, kCMBadParameter);
  std::optional<Device> device = FindDevice(address);
  if (!device) Fail(kCMDeviceNotRegistered);
  return std::move(*device);
}

Device DeviceOrDefault(CMFourCC deviceClass, uint32_t deviceID) {
  // Replaces the 0 with the default device's ID, which then goes through the same check as any
  // other.
  if (deviceID == 0) Check(CMGetDefaultDevice(deviceClass, &deviceID));
  return CheckDeviceAndClass({deviceClass, deviceID});
}

uint32_t StoredDefaultDevice(CMFourCC deviceClass) {
  const std::string key = DefaultDeviceKey(deviceClass);
  // Runs from the current user on the current host down to any user on any host, so the most
  // specific choice wins. The unsigned counter can stop because kFirstDomain is 1 and it reaches
  // 0.
  for (Domain domain = kLastDomain; domain >= kFirstDomain; --domain) {
    if (const Ref<Object> id = GetPropListForKey(key, domain)) return ReadStoredNumber(id.get());
  }
  return 0;
}

DefaultChoice FindDefaultDevice(CMFourCC deviceClass) {
  const uint32_t stored = StoredDefaultDevice(deviceClass);
  if (stored != 0 && FindDevice({deviceClass, stored})) return {stored, true};

  const Ref<PXDictionary> database = MergedDatabase();
  Require(static_cast<bool>(database), kCMNoDeviceDatabase);
  uint32_t largest = 0;
  LVDevicesApplyFunction(*database, [&](DeviceAddress device, PXDictionary&) {
    // IDs compare as unsigned, so a device whose key ends in "-1" counts as 4294967295 and beats
    // 9.
    if (device.deviceClass == deviceClass) largest = std::max(largest, device.id);
  });
  Require(largest != 0, kCMDeviceNotRegistered);
  return {largest, false};
}

void LVDevicesApplyFunction(const PXDictionary& database,
                            const std::function<void(DeviceAddress, PXDictionary& entry)>& visit) {
  // Collected first, so that the visits go by class and ID whatever order the dictionary has, and
  // none begins before the walk over its entries is done.
  std::map<DeviceAddress, PXDictionary*> devices;
  for (const auto& [key, value] : database.Entries()) {
    const std::optional<DeviceAddress> address = ParseDeviceKey(key);
    auto* entry = As<PXDictionary>(value.get());
    if (address && entry != nullptr && entry->Find(kDeviceNameKey) != nullptr) {
      devices.emplace(*address, entry);
    }
  }
  for (const auto& [address, entry] : devices) visit(address, *entry);
}

}  // namespace lumivane
