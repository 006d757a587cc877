// The stored form of the database. Any value may be missing or of the wrong type.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/objects/containers.h"

namespace lumivane {

// In a device's entry. It is registered for as long as it has names.
inline constexpr std::string_view kDeviceNameKey = "DeviceName";
inline constexpr std::string_view kFactoryProfilesKey = "DeviceFactoryProfiles";
inline constexpr std::string_view kCustomProfilesKey = "DeviceProfiles";
inline constexpr std::string_view kDefaultProfileKey = "DefaultProfileID";
inline constexpr std::string_view kDeviceStateKey = "DeviceState";

// In a profile's entry.
inline constexpr std::string_view kLocationKindKey = "ProfileLocType";
inline constexpr std::string_view kLocationURLKey = "ProfileLocURL";
inline constexpr std::string_view kProfileNameKey = "ProfileName";
inline constexpr std::string_view kDomainKey = "Domain";  // Added by reading, never stored.

struct DeviceAddress {
  CMFourCC deviceClass;
  uint32_t id;

  bool operator<(const DeviceAddress& other) const {
    return std::pair(deviceClass, id) < std::pair(other.deviceClass, other.id);
  }
};

std::string DeviceKey(DeviceAddress device);
// Nothing unless `key` is DeviceKey() of a device.
std::optional<DeviceAddress> ParseDeviceKey(const std::string& key);
std::string DefaultDeviceKey(CMFourCC deviceClass);

std::string ProfileKey(uint32_t profileID);

// The low 32 bits of the signed number that begins `text`, 0 without one.
uint32_t ParseDecimal(const std::string& text);

// Numbers are stored as their 32 bits taken as signed.
Ref<Object> MakeStoredNumber(uint32_t value);
// A string that holds a number counts too; anything else is 0.
uint32_t ReadStoredNumber(Object* value);

// Plain values of `source` win, dictionaries combine key by key, and where `source` has an array
// the target's value stays. The target takes the source's containers over, and may change them.
void MergePropertyLists(const PXDictionary& source, PXDictionary& target);

}  // namespace lumivane
