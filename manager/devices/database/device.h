// A registered device, as it was when it was looked up.
#pragma once

#include "manager/devices/database/store.h"

namespace lumivane {

struct Device {
  DeviceAddress address;
  Domain home;
  Ref<PXDictionary> entry;  // That of the home domain; it is shared.

  uint32_t State() const;

  size_t FactoryProfileCount() const;
  // Throws kCMNoFactoryProfiles.
  const PXDictionary& FactoryProfiles() const;
  // The same, or kCMBadParameter unless one of them has the ID.
  void CheckFactoryProfile(uint32_t profileID) const;

  // The maker's choice is stored in `profileID` even when it fails that check.
  void GetDefaultProfileID(uint32_t& profileID) const;

  // Without the names.
  DeviceRecord Record() const;
  Ref<PXDictionary> CopyNames() const;
};

// The home is the most general domain that has the device's names. An entry without them is what
// an earlier registration has left behind.
std::optional<Device> FindDevice(DeviceAddress address);

// Throws kCMBadParameter for a class or ID of 0, and kCMDeviceNotRegistered.
Device CheckDeviceAndClass(DeviceAddress address);

// The same, but ID 0 is the default device.
Device DeviceOrDefault(CMFourCC deviceClass, uint32_t deviceID);

// 0 when no domain names one. The device may not be registered any more.
uint32_t StoredDefaultDevice(CMFourCC deviceClass);

struct DefaultChoice {
  uint32_t id;
  bool isStored;
};

// The stored one while it is registered, else the one with the largest ID; nothing is written.
// Throws kCMNoDeviceDatabase or kCMDeviceNotRegistered.
DefaultChoice FindDefaultDevice(CMFourCC deviceClass);

// Visits the registered devices of a merged database, by class and ID.
void LVDevicesApplyFunction(const PXDictionary& database,
                            const std::function<void(DeviceAddress, PXDictionary& entry)>& visit);

}  // namespace lumivane
