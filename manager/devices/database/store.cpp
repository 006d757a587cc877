/*
 * Reads, merges and rewrites the device database, which is one dictionary under a single key in
 * each domain's preferences. Plain reads go through ReadDomain and give shared values, while
 * merged ones are built by MergeDomains from copies. The writing functions all end in
 * ChangeDomain, which changes a deep copy and takes care of the system profile's shared copy
 * around the storing.
 */
#include "manager/devices/database/store.h"

#include "lumivane/devices.h"
#include "manager/devices/announcements.h"
#include "manager/devices/database/stored_location.h"
#include "manager/devices/displays/shared_profiles.h"
#include "platform/base/status.h"

namespace lumivane {
namespace {

constexpr std::string_view kDatabaseKey = "LumivaneDevices";

Ref<PXDictionary> AsDictionary(const Ref<Object>& value) {
  // A value of another type becomes null like a missing one, so callers have one case to test.
  return Ref<PXDictionary>::Share(As<PXDictionary>(value.get()));
}

Ref<PXDictionary> ReadDomain(Domain domain) {
  // Comes before the read, so that what the process may remember from it can be dropped when a
  // change is announced.
  AddObserver();
  return AsDictionary(ReadSetting(PreferencesOfDomain(domain), kDatabaseKey));
}

template <class Visit>
void ForEachDictionary(const PXDictionary* parent, Visit visit) {
  if (parent == nullptr) return;
  for (const auto& entry : parent->Entries()) {
    // Values of other types are passed over. At the top level of the database these include the
    // default devices' numbers.
    if (auto* child = As<PXDictionary>(entry.second.get())) visit(*child);
  }
}

// A copy that is to be stored is of kNoDomain.
void PrepareDeviceEntry(PXDictionary& device, Domain domain) {
  // Must come before the domains are put in. A profile that ends up empty here gets no domain
  // below, and so cannot overwrite the domain of a more general profile when the two are merged.
  ForEachDictionary(device.FindAs<PXDictionary>(kCustomProfilesKey), [](PXDictionary& profile) {
    if (!GetProfileLocation(profile)) SetProfileLocation(profile, nullptr);
  });
  for (const std::string_view set : {kFactoryProfilesKey, kCustomProfilesKey}) {
    ForEachDictionary(device.FindAs<PXDictionary>(set), [&](PXDictionary& profile) {
      // The domain key is for readers only. A null value takes it out again before storing.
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
    // What was read is shared, and both the preparing and the merging write into it.
    Ref<PXDictionary> copy = stored->DeepCopy();
    prepare(*copy, domain);
    if (merged) {
      // The later domain is the source, so its plain values win. With default profile 1 in domain
      // 1 and 4 in domain 2 the result has 4, and keeps the names that only domain 1 has.
      MergePropertyLists(*copy, *merged);
    } else {
      merged = std::move(copy);
    }
  }
  return merged;
}

// Whether a display's entry, or which display is the default, differs; a display's state does not
// choose its profile.
bool MayChangeSystemProfile(const PXDictionary& before, const PXDictionary& after) {
  const auto withoutState = [](Object* entry) -> Ref<Object> {
    auto* device = As<PXDictionary>(entry);
    if (device == nullptr) return Ref<Object>::Share(entry);
    // The state is taken from a copy because the entry itself is still to be stored.
    Ref<PXDictionary> copy = device->Copy();
    copy->Put(kDeviceStateKey, nullptr);
    return copy;
  };
  const auto differs = [&](const std::string& key) {
    const Ref<Object> old = withoutState(before.Find(key));
    const Ref<Object> now = withoutState(after.Find(key));
    // With one of them missing they differ, with both missing they do not, and otherwise their
    // values decide.
    return !old || !now ? static_cast<bool>(old) != static_cast<bool>(now) : !old->SameValue(*now);
  };
  const auto isDisplays = [](const std::string& key) {
    const std::optional<DeviceAddress> device = ParseDeviceKey(key);
    return device ? device->deviceClass == kCMDeviceDisplay
                  : key == DefaultDeviceKey(kCMDeviceDisplay);
  };
  // Both are walked, since a removed key is only in the first and an added one only in the second.
  for (const PXDictionary* database : {&before, &after}) {
    for (const auto& [key, value] : database->Entries()) {
      if (isDisplays(key) && differs(key)) return true;
    }
  }
  return false;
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
  // Turns away kNoDomain, which DomainForScope gives for an unknown scope.
  Require(IsDomain(domain), kCMBadParameter);
  bool withdrawn = false;
  // The failure is held back until the end, so that a shared copy withdrawn in here is renewed
  // even when the storing fails.
  const CMStatus status = Attempt([&] {
    ChangeSetting(PreferencesOfDomain(domain), kDatabaseKey, [&](Object* value) {
      const auto* stored = As<PXDictionary>(value);
      // A stored value that is not a dictionary is left alone and the change fails. Only a missing
      // one starts an empty database.
      Require(stored != nullptr || value == nullptr, kCMPreferencesNotWritten);
      auto database = stored != nullptr ? stored->DeepCopy() : MakeObject<PXDictionary>();
      PrepareDatabase(*database, kNoDomain);
      // Taken after the preparing, so that dropping lost custom profiles does not count as a
      // change in itself.
      const Ref<PXDictionary> before = database->DeepCopy();
      change(*database);
      // A process killed between storing the change and renewing the copy must not leave one
      // that names the wrong system profile; none is better.
      if (MayChangeSystemProfile(*before, *database)) {
        WithdrawSharedProfile(kSharedSystem);
        withdrawn = true;
      }
      return database;
    });
  });
  // The announcement renews it too, but not every change that is stored gets that far.
  if (withdrawn) static_cast<void>(RenewSharedProfile(kSharedSystem));
  Check(status);
}

void ChangeDeviceEntry(DeviceAddress device, Domain domain, const DictionaryChange& change) {
  ChangeDomain(domain, [&](PXDictionary& database) {
    // A device without an entry in this domain gets one, but FindDevice passes over it until it
    // has names.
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
  // A value of another type under the key counts as none and is replaced.
  if (auto* child = parent.FindAs<PXDictionary>(key)) return *child;
  const auto child = MakeObject<PXDictionary>();
  parent.Put(key, child);
  // The parent holds the child too, so the reference outlives the local one.
  return *child;
}

}  // namespace lumivane
