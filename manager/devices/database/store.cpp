#include "manager/devices/database/store.h"

#include "manager/devices/announcements.h"
#include "manager/devices/database/stored_location.h"
#include "platform/base/status.h"

namespace lumivane {
namespace {

constexpr std::string_view kDatabaseKey = "LumivaneDevices";

Ref<PXDictionary> AsDictionary(const Ref<Object>& value) {
  return Ref<PXDictionary>::Share(As<PXDictionary>(value.get()));
}

Ref<PXDictionary> ReadDomain(Domain domain) {
  AddObserver();
  return AsDictionary(ReadSetting(PreferencesOfDomain(domain), kDatabaseKey));
}

template <class Visit>
void ForEachDictionary(const PXDictionary* parent, Visit visit) {
  if (parent == nullptr) return;
  for (const auto& entry : parent->Entries()) {
    if (auto* child = As<PXDictionary>(entry.second.get())) visit(*child);
  }
}

// A copy that is to be stored is of kNoDomain.
void PrepareDeviceEntry(PXDictionary& device, Domain domain) {
  ForEachDictionary(device.FindAs<PXDictionary>(kCustomProfilesKey), [](PXDictionary& profile) {
    if (!GetProfileLocation(profile)) SetProfileLocation(profile, nullptr);
  });
  for (const std::string_view set : {kFactoryProfilesKey, kCustomProfilesKey}) {
    ForEachDictionary(device.FindAs<PXDictionary>(set), [&](PXDictionary& profile) {
      if (domain == kNoDomain) {
        profile.Put(kDomainKey, nullptr);
      } else if (!profile.Entries().empty() && profile.Find(kDomainKey) == nullptr) {
        profile.Put(kDomainKey, MakeStoredNumber(domain));
      }
    });
  }
}

void PrepareDatabase(PXDictionary& database, Domain domain) {
  ForEachDictionary(&database, [&](PXDictionary& device) { PrepareDeviceEntry(device, domain); });
}

template <class Read>
Ref<PXDictionary> MergeDomains(Read read, void (*prepare)(PXDictionary&, Domain)) {
  Ref<PXDictionary> merged;
  for (Domain domain = kFirstDomain; domain <= kLastDomain; ++domain) {
    const Ref<PXDictionary> stored = read(domain);
    if (!stored) continue;
    Ref<PXDictionary> copy = stored->DeepCopy();
    prepare(*copy, domain);
    if (merged) {
      MergePropertyLists(*copy, *merged);
    } else {
      merged = std::move(copy);
    }
  }
  return merged;
}

}  // namespace

Ref<Object> GetPropListForKey(std::string_view key, Domain domain) {
  const Ref<PXDictionary> database = ReadDomain(domain);
  return Ref<Object>::Share(database ? database->Find(key) : nullptr);
}

Ref<PXDictionary> GetDeviceEntry(DeviceAddress device, Domain domain) {
  return AsDictionary(GetPropListForKey(DeviceKey(device), domain));
}

Ref<PXDictionary> MergedDatabase() { return MergeDomains(ReadDomain, PrepareDatabase); }

Ref<PXDictionary> MergedDeviceEntry(DeviceAddress device) {
  return MergeDomains([&](Domain domain) { return GetDeviceEntry(device, domain); },
                      PrepareDeviceEntry);
}

void ChangeDomain(Domain domain, const DictionaryChange& change) {
  Require(IsDomain(domain), kCMBadParameter);
  ChangeSetting(PreferencesOfDomain(domain), kDatabaseKey, [&](Object* value) {
    const auto* stored = As<PXDictionary>(value);
    Require(stored != nullptr || value == nullptr, kCMPreferencesNotWritten);
    auto database = stored != nullptr ? stored->DeepCopy() : MakeObject<PXDictionary>();
    PrepareDatabase(*database, kNoDomain);
    change(*database);
    return database;
  });
}

void ChangeDeviceEntry(DeviceAddress device, Domain domain, const DictionaryChange& change) {
  ChangeDomain(domain, [&](PXDictionary& database) {
    change(DictionaryUnder(database, DeviceKey(device)));
  });
}

void SetValueForKey(std::string_view key, const Ref<Object>& value, Domain domain) {
  ChangeDomain(domain, [&](PXDictionary& database) { database.Put(key, value); });
}

void SetValueForDevice(DeviceAddress device, std::string_view key, const Ref<Object>& value,
                       Domain domain) {
  ChangeDeviceEntry(device, domain, [&](PXDictionary& entry) { entry.Put(key, value); });
}

PXDictionary& DictionaryUnder(PXDictionary& parent, std::string_view key) {
  if (auto* child = parent.FindAs<PXDictionary>(key)) return *child;
  const auto child = MakeObject<PXDictionary>();
  parent.Put(key, child);
  return *child;
}

}  // namespace lumivane
