// Reading and writing the database's four domains.
#pragma once

#include <functional>

#include "manager/devices/database/domains.h"
#include "manager/devices/database/entries.h"

namespace lumivane {

// What one domain stores under `key`, or null. It is shared, and must not be changed or handed out.
Ref<Object> GetPropListForKey(std::string_view key, Domain domain);
// The same for a device's entry.
Ref<PXDictionary> GetDeviceEntry(DeviceAddress device, Domain domain);

// Copies with each domain merged over the more general ones, null when no domain has anything.
// Custom profiles whose files are gone have lost their locations, and the other profiles have been
// told their domain.
Ref<PXDictionary> MergedDatabase();
Ref<PXDictionary> MergedDeviceEntry(DeviceAddress device);

// Each is one step for all processes: `change` gets the latest contents, and all that it does is
// stored, or nothing if it throws. Lost custom profiles are dropped for good on the way.
using DictionaryChange = std::function<void(PXDictionary&)>;
void ChangeDomain(Domain domain, const DictionaryChange& change);
void ChangeDeviceEntry(DeviceAddress device, Domain domain, const DictionaryChange& change);

// A null value removes the key.
void SetValueForKey(std::string_view key, const Ref<Object>& value, Domain domain);
void SetValueForDevice(DeviceAddress device, std::string_view key, const Ref<Object>& value,
                       Domain domain);

// The dictionary under `key`, which is made if there is none.
PXDictionary& DictionaryUnder(PXDictionary& parent, std::string_view key);

}  // namespace lumivane
