/*
 * Translates device addresses, profile IDs and numbers to the keys and values of the stored
 * database and back, and merges its dictionaries. Keys hold IDs as signed decimals, and DeviceKey
 * and ParseDeviceKey must stay exact inverses, because entries are looked up by the key as
 * written.
 */
#include "manager/devices/database/entries.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "platform/base/numeric.h"
#include "platform/objects/values.h"

namespace lumivane {
namespace {

constexpr std::string_view kDevicePrefix = "Device-";
constexpr std::string_view kDefaultDevicePrefix = "DefaultDevice-";

// The ID 0xFFFFFFFF becomes "-1".
std::string SignedDecimal(uint32_t value) { return std::to_string(static_cast<int32_t>(value)); }

}  // namespace

std::string DeviceKey(DeviceAddress device) {
  return std::string(kDevicePrefix) + FourCCText(device.deviceClass) + SignedDecimal(device.id);
}

std::optional<DeviceAddress> ParseDeviceKey(const std::string& key) {
  constexpr size_t kIDOffset = kDevicePrefix.size() + sizeof(CMFourCC);
  // At least one character must follow the class, which also makes sure that there are four bytes
  // to load it from.
  if (!key.starts_with(kDevicePrefix) || key.size() <= kIDOffset) return std::nullopt;
  const DeviceAddress address{LoadBigEndian<CMFourCC>(&key[kDevicePrefix.size()]),
                              ParseDecimal(key.substr(kIDOffset))};
  // Every call looks a device up by the key that it writes, so no call could reach the device of
  // any other key ("Device-prtr02", "Device-prtrtwo"), nor one of ID 0.
  if (address.id == 0 || DeviceKey(address) != key) return std::nullopt;
  return address;
}

std::string DefaultDeviceKey(CMFourCC deviceClass) {
  return std::string(kDefaultDevicePrefix) + FourCCText(deviceClass);
}

std::string ProfileKey(uint32_t profileID) { return SignedDecimal(profileID); }

uint32_t ParseDecimal(const std::string& text) {
  // Reading 64 bits first lets "-1" and "4294967295" both give 0xFFFFFFFF.
  return static_cast<uint32_t>(std::strtoll(text.c_str(), nullptr, 10));
}

Ref<Object> MakeStoredNumber(uint32_t value) { return MakeInteger(static_cast<int32_t>(value)); }

uint32_t ReadStoredNumber(Object* value) {
  if (const auto* number = As<PXNumber>(value)) return static_cast<uint32_t>(number->Integer());
  const auto* string = As<PXString>(value);
  if (string == nullptr) return 0;
  std::string_view text = string->UTF8();
  // from_chars takes neither leading spaces nor a plus sign. A text of nothing else becomes empty.
  text.remove_prefix(std::min(text.find_first_not_of(" +"), text.size()));
  // Stays 0 when the text does not begin with a number.
  double real = 0;
  std::from_chars(text.begin(), text.end(), real);
  return SaturatingCast<uint32_t>(real);
}

void MergePropertyLists(const PXDictionary& source, PXDictionary& target) {
  for (const auto& [key, value] : source.Entries()) {
    const auto* sourceDictionary = As<PXDictionary>(value.get());
    auto* targetDictionary = target.FindAs<PXDictionary>(key);
    if (sourceDictionary != nullptr && targetDictionary != nullptr) {
      // Goes down level by level, so a key that only the target has survives at every depth.
      MergePropertyLists(*sourceDictionary, *targetDictionary);
    } else if (As<PXArray>(value.get()) == nullptr || target.Find(key) == nullptr) {
      target.Put(key, value);
    }
  }
}

}  // namespace lumivane
