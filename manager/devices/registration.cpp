// Devices themselves: their registration, their state, and the default one of each class.
#include "manager/devices/announcements.h"
#include "manager/devices/database/device.h"
#include "platform/base/status.h"

using namespace lumivane;

namespace {

// A default that cannot be removed does no harm: it counts only while its device is registered.
void ForgetAsDefault(const Device& device) {
  // Defaults are kept per device class, so one key is looked up in each domain below.
  const std::string key = DefaultDeviceKey(device.address.deviceClass);
  const auto namesDevice = [&](Object* id) { return ReadStoredNumber(id) == device.address.id; };
  // The walk begins at the home domain because StoreDefaultDevice writes no domain before it. Each
  // removal has an Attempt of its own, so a domain this user may not write does not end the walk.
  for (Domain domain = device.home; domain <= kLastDomain; ++domain) {
    if (!namesDevice(GetPropListForKey(key, domain).get())) continue;
    Attempt([&] {
      ChangeDomain(domain, [&](PXDictionary& database) {
        // Asked again inside the change, since another process may have chosen a different default
        // after the first look, and that choice must stay.
        if (namesDevice(database.Find(key))) database.Put(key, nullptr);
      });
    });
  }
}

// Null when there is nothing to tell.
const char* StateNotification(uint32_t before, uint32_t after, bool always) {
  const bool wasOffline = (before & kCMDeviceStateOffline) != 0;
  const bool isOffline = after == kCMDeviceStateOffline;
  // With always false, going from 0 to kCMDeviceStateOffline tells of a device gone offline, while
  // a change that leaves it online is told as a plain change of state. With always true, even an
  // unchanged state is told as online or offline.
  if (always || (before != after && wasOffline != isOffline)) {
    return isOffline ? kCMDeviceOfflineNotification : kCMDeviceOnlineNotification;
  }
  return before != after ? kCMDeviceStateNotification : nullptr;
}

// Answers the status of announcing it.
CMStatus StoreDefaultDevice(DeviceAddress address) {
  const Device device = CheckDeviceAndClass(address);
  // Choosing the present default again neither writes nor announces anything.
  if (StoredDefaultDevice(address.deviceClass) == address.id) return kCMSuccess;
  const auto store = [&](Domain domain) {
    SetValueForKey(DefaultDeviceKey(address.deviceClass), MakeStoredNumber(address.id), domain);
  };
  // The last domain decides for this user, who may well not write all the others.
  for (Domain domain = device.home; domain < kLastDomain; ++domain) {
    Attempt([&] { store(domain); });
  }
  // Outside any Attempt, so failing here fails the whole call and nothing is announced. For a
  // device whose home is the last domain, this is the only write.
  store(kLastDomain);
  return PostDeviceNotification(device.address, kCMDefaultDeviceNotification);
}

}  // namespace

// An entry counts as registered by its names: registering puts them in, and unregistering takes
// them out.
CMStatus CMRegisterColorDevice(CMFourCC deviceClass, uint32_t deviceID, PXDictionaryRef names,
                               const DeviceScope* scope) {
  return Guarded([&] {
    Require(names != nullptr && scope != nullptr && deviceClass != 0 && deviceID != 0,
            kCMBadParameter);
    const DeviceAddress device{deviceClass, deviceID};
    // This look spares a doomed call the change below, but only the test inside the change can
    // settle a race between two processes.
    Require(!FindDevice(device), kCMDeviceAlreadyRegistered);
    Require(As<PXDictionary>(names) != nullptr, kCMBadParameter);
    ChangeDeviceEntry(device, DomainForScope(*scope), [&](PXDictionary& entry) {
      // Another process may have come first.
      Require(entry.Find(kDeviceNameKey) == nullptr, kCMDeviceAlreadyRegistered);
      entry.Put(kDeviceNameKey, Ref<PXDictionary>::Share(names));
    });
    // The registration is stored by now, so a failure here is answered although the device stays
    // registered.
    Check(PostDeviceNotification(device, kCMDeviceRegisteredNotification));
  });
}

CMStatus CMUnregisterColorDevice(CMFourCC deviceClass, uint32_t deviceID) {
  return Guarded([&] {
    const Device device = CheckDeviceAndClass({deviceClass, deviceID});
    ChangeDeviceEntry(device.address, device.home, [](PXDictionary& entry) {
      // Null removes a key. What else the entry holds, such as the device's state, is left in
      // place.
      entry.Put(kDeviceNameKey, nullptr);
      entry.Put(kFactoryProfilesKey, nullptr);
    });
    ForgetAsDefault(device);
    Check(PostDeviceNotification(device.address, kCMDeviceUnregisteredNotification));
  });
}

CMStatus CMGetDeviceInfo(CMFourCC deviceClass, uint32_t deviceID, DeviceRecord* record) {
  return Guarded([&] {
    Require(record != nullptr, kCMBadParameter);
    const Device device = DeviceOrDefault(deviceClass, deviceID);
    Require(record->version >= kCMDeviceRecordVersion, kCMBadParameter);
    // The caller's pointer is an input inside an output record. It must be saved before the record
    // is overwritten and put back afterwards.
    PXDictionaryRef* names = record->names;
    *record = device.Record();
    record->names = names;
    // Detach hands the reference over, so the caller has to release the names.
    if (names != nullptr) *names = device.CopyNames().Detach();
  });
}

CMStatus CMGetDeviceState(CMFourCC deviceClass, uint32_t deviceID, uint32_t* state) {
  return Guarded([&] {
    // Past this check the answer is set to 0 first, so a device that cannot be found leaves 0
    // behind.
    Require(state != nullptr, kCMBadParameter);
    *state = 0;
    *state = DeviceOrDefault(deviceClass, deviceID).State();
  });
}

CMStatus CMSetDeviceState(CMFourCC deviceClass, uint32_t deviceID, uint32_t state) {
  return Guarded([&] {
    const Device device = DeviceOrDefault(deviceClass, deviceID);
    // The flag is a request and not part of the state, so it is never stored. It is also the only
    // bit in which state and after can differ, which is how the announcement below learns of it.
    const uint32_t after = state & ~kCMDeviceStateAlwaysAnnounce;
    uint32_t before = device.State();
    if (before != after) {
      ChangeDeviceEntry(device.address, device.home, [&](PXDictionary& entry) {
        // Another process may have changed the state since it was read, and the notification has
        // to compare with the value really replaced. An entry without the key keeps the earlier
        // reading.
        if (Object* latest = entry.Find(kDeviceStateKey)) before = ReadStoredNumber(latest);
        entry.Put(kDeviceStateKey, MakeStoredNumber(after));
      });
    }
    if (const char* name = StateNotification(before, after, state != after)) {
      Check(PostDeviceNotification(device.address, name));
    }
  });
}

CMStatus CMGetDefaultDevice(CMFourCC deviceClass, uint32_t* deviceID) {
  return Guarded([&] {
    SetIfWanted(deviceID, 0);
    Require(deviceClass != 0 && deviceID != nullptr, kCMBadParameter);
    const auto [id, isStored] = FindDefaultDevice(deviceClass);
    if (!isStored) {
      // A user who cannot store the choice, or renew a display's shared copy, still gets it, and
      // the same one next time.
      const DeviceAddress device{deviceClass, id};
      // Only a failure to store counts here. The status of the announcement is dropped, whereas
      // CMSetDefaultDevice answers it.
      const CMStatus stored = Guarded([&] { (void)StoreDefaultDevice(device); });
      if (stored != kCMPreferencesNotWritten) Check(stored);
    }
    *deviceID = id;
  });
}

CMStatus CMSetDefaultDevice(CMFourCC deviceClass, uint32_t deviceID) {
  return Guarded([&] { Check(StoreDefaultDevice({deviceClass, deviceID})); });
}
