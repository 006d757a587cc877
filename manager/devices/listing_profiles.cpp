// Visiting the devices and their profiles, and the calls that answer with a part of that.
#include <map>
#include <memory>

#include "manager/devices/database/device.h"
#include "manager/devices/database/stored_location.h"
#include "platform/base/status.h"
#include "platform/objects/json.h"

using namespace lumivane;

namespace {

using ProfileVisitor = std::function<void(ScopedDeviceProfileEntry&)>;
using EntryVisitor = std::function<void(uint32_t profileID, const PXDictionary& profile)>;

// In the order of their IDs.
void VisitProfiles(const PXDictionary& profiles, const EntryVisitor& visit) {
  // Keys are decimal text, and the map puts them in numeric order: 9 before 10, where text would
  // have 10 first. It points into `profiles`, which must not change during the visits.
  std::map<uint32_t, const PXDictionary*> byID;
  for (const auto& [key, value] : profiles.Entries()) {
    const uint32_t profileID = ParseDecimal(key);
    const auto* profile = As<PXDictionary>(value.get());
    // 0 cannot be a profile's ID, because CMGetDeviceProfile takes it for the device's default.
    if (profileID != 0 && profile != nullptr) byID.emplace(profileID, profile);
  }
  for (const auto& [profileID, profile] : byID) visit(profileID, *profile);
}

// `entry` is a merged copy, and is used up.
void LVDeviceProfsApplyFunction(PXDictionary& entry, uint32_t set, const EntryVisitor& visit) {
  // For the current set the custom profiles are merged into the factory ones, so an ID is visited
  // once. With factory profiles 1 and 2 and a custom 2, the current set gives 1 and the customized
  // 2, the custom set gives 2, and the set of all gives 1, 2 and 2 again.
  PXDictionary& factory = DictionaryUnder(entry, kFactoryProfilesKey);
  const PXDictionary& custom = DictionaryUnder(entry, kCustomProfilesKey);
  if (set == kCMProfileSetCurrent) MergePropertyLists(custom, factory);
  if (set != kCMProfileSetCustom) VisitProfiles(factory, visit);
  if (set != kCMProfileSetCustom && set != kCMProfileSetAll) return;

  VisitProfiles(custom, [&](uint32_t profileID, const PXDictionary& profile) {
    // A custom profile takes its name from the factory one of the same ID. Working on a copy keeps
    // the entry itself as it was.
    const Ref<PXDictionary> named = profile.Copy();
    if (const auto* original = factory.FindAs<PXDictionary>(ProfileKey(profileID))) {
      named->Put(kProfileNameKey, Ref<Object>::Share(original->Find(kProfileNameKey)));
    }
    visit(profileID, *named);
  });
}

// Passes over the profiles whose files are gone.
void IterateDevProfs(const Device& device, PXDictionary& mergedEntry, uint32_t set,
                     const ProfileVisitor& visit) {
  // Without factory profiles nothing is visited, custom ones included.
  if (device.FactoryProfileCount() == 0) return;
  LVDeviceProfsApplyFunction(mergedEntry, set, [&](uint32_t id, const PXDictionary& profile) {
    const std::optional<CMProfileLocation> location = GetProfileLocation(profile);
    if (!location) return;
    const Domain domain = ReadStoredNumber(profile.Find(kDomainKey));
    // `names` is borrowed from `profile`, so a visitor that keeps it must take a reference. A
    // profile without a valid domain gets the scope of the device's home.
    ScopedDeviceProfileEntry scoped{
        .version = kCMScopedDeviceProfileEntryVersion,
        .profileID = id,
        .location = *location,
        .names = profile.FindAs<PXDictionary>(kProfileNameKey),
        .scope = ScopeForDomain(IsDomain(domain) ? domain : device.home),
        .reserved = 0};
    visit(scoped);
  });
}

// Merges afresh on each call, because the walk uses the entry up.
void CMIterateIndDeviceProfiles(const Device& device, uint32_t set, const ProfileVisitor& visit) {
  const Ref<PXDictionary> entry = MergedDeviceEntry(device.address);
  Require(static_cast<bool>(entry), kCMDeviceNotRegistered);
  IterateDevProfs(device, *entry, set, visit);
}

constexpr uint64_t ListSize(uint64_t count) {
  return offsetof(DeviceProfileList, entries) + count * sizeof(DeviceProfileEntry);
}

CMStatus ListProfiles(DeviceAddress address, uint32_t set, uint32_t* defaultProfileID,
                      uint32_t* size, DeviceProfileList* list) {
  return Guarded([&] {
    Require(size != nullptr || list == nullptr, kCMBadParameter);
    const Device device = DeviceOrDefault(address.deviceClass, address.id);
    const DeviceRecord record = device.Record();
    // Read before `*size` is overwritten with the size needed. That size comes from the record and
    // not from the walk, which may pass over some profiles.
    const uint32_t capacity = list != nullptr ? *size : 0;
    SetIfWanted(size, static_cast<uint32_t>(ListSize(record.profileCount)));
    SetIfWanted(defaultProfileID, uint32_t{record.defaultProfileID});
    // Without a list, or with no room for even its head, the size and the default ID are the whole
    // answer, and the call succeeds.
    if (capacity < ListSize(0)) return;

    // The caller gets no reference until nothing can fail any more.
    list->count = 0;
    DeviceProfileEntry* entries = list->entries;
    std::vector<Ref<PXDictionary>> names;
    CMIterateIndDeviceProfiles(device, set, [&](const ScopedDeviceProfileEntry& profile) {
      // Profiles beyond the capacity are left out without a failure: when three are visited and
      // two fit, two entries are filled and `count` ends as 2.
      if (ListSize(names.size() + 1) > capacity) return;
      entries[names.size()] = {kCMDeviceProfileEntryVersion, profile.profileID, profile.location,
                               nullptr, 0};
      names.push_back(Ref<PXDictionary>::Share(profile.names));
    });
    // Each reference passes to the caller here, and `count` grows with it, so it covers just the
    // entries that are filled. If the walk throws, `names` releases what it holds.
    for (auto& name : names) entries[list->count++].names = name.Detach();
  });
}

// 32-bit FNV-1a of the written form, which is the same in every process.
uint32_t DatabaseSeed(const PXDictionary& database) {
  constexpr uint32_t kOffsetBasis = 2166136261;
  constexpr uint32_t kPrime = 16777619;
  uint32_t seed = kOffsetBasis;
  // Without the cast, a byte above 0x7F would be negative where char is signed, and would flip the
  // upper 24 bits too. The product wraps at 32 bits, as FNV-1a expects.
  for (const char byte : WriteJSON(database)) seed = (seed ^ static_cast<uint8_t>(byte)) * kPrime;
  return seed;
}

// Brings `seed` up to date, and visits the devices if the caller can learn anything from that.
void IterateDevices(bool hasProcedure, uint32_t* seed, bool wantsCount,
                    const std::function<void(DeviceAddress, PXDictionary& entry)>& visit) {
  const Ref<PXDictionary> database = MergedDatabase();
  Require(static_cast<bool>(database), kCMNoDeviceDatabase);
  bool changed = true;
  if (seed != nullptr) {
    const uint32_t current = DatabaseSeed(*database);
    // The new seed is stored before the visits, so the caller has it even if a procedure stops
    // them.
    changed = std::exchange(*seed, current) != current;
  }
  // A count needs the visits even when nothing has changed, and a procedure given along with it is
  // then called as well.
  if (wantsCount || (hasProcedure && changed)) LVDevicesApplyFunction(*database, visit);
}

// A device's record for a caller's procedure, with names that last as long as this does.
class LentRecord {
 public:
  explicit LentRecord(Device device)
      : device_(std::move(device)), record_(device_.Record()), names_(device_.CopyNames()) {
    record_.names = &slot_;
  }
  // The record points at this object's own slot, so that of a copy would point into the original.
  LentRecord(const LentRecord&) = delete;
  LentRecord& operator=(const LentRecord&) = delete;

  const Device& device() const { return device_; }
  DeviceRecord* get() { return &record_; }

 private:
  // Members are initialized in this order: the record and the names need the device, and the slot
  // needs the names.
  Device device_;
  DeviceRecord record_;
  Ref<PXDictionary> names_;
  PXDictionaryRef slot_ = names_.get();
};

// Null for a device whose record cannot be made, as CMGetDeviceInfo would fail for it: the walks
// pass over such a device, for one record that a hand or another build has spoilt must not hide
// all the others.
std::unique_ptr<LentRecord> LendRecord(DeviceAddress address) {
  std::unique_ptr<LentRecord> record;
  Attempt([&] { record = std::make_unique<LentRecord>(CheckDeviceAndClass(address)); });
  return record;
}

}  // namespace

CMStatus CMGetDeviceFactoryProfiles(CMFourCC deviceClass, uint32_t deviceID,
                                    uint32_t* defaultProfileID, uint32_t* size,
                                    DeviceProfileList* profiles) {
  return ListProfiles({deviceClass, deviceID}, kCMProfileSetFactory, defaultProfileID, size,
                      profiles);
}

CMStatus CMGetDeviceProfiles(CMFourCC deviceClass, uint32_t deviceID, uint32_t* size,
                             DeviceProfileList* profiles) {
  return ListProfiles({deviceClass, deviceID}, kCMProfileSetCurrent, nullptr, size, profiles);
}

CMStatus CMGetDeviceProfile(CMFourCC deviceClass, uint32_t deviceID, uint32_t profileID,
                            CMProfileLocation* location) {
  return Guarded([&] {
    Require(location != nullptr, kCMBadParameter);
    // Marks the profile as not found yet, and is what the caller sees if the device cannot be
    // found either.
    location->kind = kLocationNone;
    const Device device = DeviceOrDefault(deviceClass, deviceID);
    const DeviceRecord record = device.Record();
    const uint32_t wanted = profileID != 0 ? profileID : record.defaultProfileID;
    // The current set gives an ID at most once, so there is one match at most. A profile whose
    // file is gone is passed over, and asking for it ends in kCMMissingProfile.
    CMIterateIndDeviceProfiles(device, kCMProfileSetCurrent,
                               [&](const ScopedDeviceProfileEntry& profile) {
                                 if (profile.profileID == wanted) *location = profile.location;
                               });
    Require(location->kind != kLocationNone, kCMMissingProfile);
  });
}

CMStatus CMGetDeviceDefaultProfileID(CMFourCC deviceClass, uint32_t deviceID, uint32_t* profileID) {
  return Guarded([&] {
    Require(profileID != nullptr, kCMBadParameter);
    *profileID = 0;
    // On a failure the caller is left with the 0 stored above.
    DeviceOrDefault(deviceClass, deviceID).GetDefaultProfileID(*profileID);
  });
}

CMStatus CMIterateColorDevices(DeviceIterator procedure, uint32_t* seed, uint32_t* count,
                               void* refCon) {
  SetIfWanted(count, 0);
  return Guarded([&] {
    IterateDevices(procedure != nullptr, seed, count != nullptr,
                   [&](DeviceAddress address, PXDictionary&) {
                     const std::unique_ptr<LentRecord> record = LendRecord(address);
                     if (!record) return;
                     // Counted before the call, so a device whose procedure fails is included.
                     // Check ends the walk on that failure, and Guarded returns the status.
                     if (count != nullptr) ++*count;
                     if (procedure != nullptr) Check(procedure(record->get(), refCon));
                   });
  });
}

CMStatus CMIterateDeviceProfiles(DeviceProfileIterator procedure, uint32_t* seed, uint32_t* count,
                                 uint32_t flags, void* refCon) {
  SetIfWanted(count, 0);
  // Flags that name no set mean the current one. A value past the last set is refused before the
  // seed is touched.
  const uint32_t set =
      (flags & kCMProfileSetMask) != 0 ? flags & kCMProfileSetMask : kCMProfileSetCurrent;
  if (set > kCMProfileSetAll) return kCMBadParameter;

  const auto visitDevice = [&](DeviceAddress address, PXDictionary& entry) {
    const std::unique_ptr<LentRecord> record = LendRecord(address);
    if (!record) return;
    // The count is of profiles here, not of devices, and leaves out those whose files are gone.
    // The walk may use `entry` up, since it is already a merged copy.
    IterateDevProfs(record->device(), entry, set, [&](ScopedDeviceProfileEntry& profile) {
      if (count != nullptr) ++*count;
      if (procedure != nullptr) Check(procedure(record->get(), &profile, refCon));
    });
  };
  return Guarded(
      [&] { IterateDevices(procedure != nullptr, seed, count != nullptr, visitDevice); });
}
