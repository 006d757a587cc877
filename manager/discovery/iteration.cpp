#include <algorithm>
#include <map>

#include "manager/discovery/cache_file.h"
#include "manager/discovery/candidates.h"
#include "manager/discovery/enumeration.h"
#include "platform/files/held_lock.h"

using namespace lumivane;

namespace {

std::string_view SpecKey(const FSSpec& spec) {
  return {reinterpret_cast<const char*>(&spec), SizeofFileSpec(spec)};
}

// The records of the old cache that may serve again, by file.
class OldRecords {
 public:
  OldRecords(const std::optional<ProfileCache>& cache, uint32_t language) {
    // A record holds its description in the language it was read in.
    if (!cache || cache->language != language) return;
    for (const ProfileCacheRecord& record : cache->records) {
      // A device's profile has no date, and so is always read again.
      if (record.date != 0) byFile_.emplace(SpecKey(record.file), &record);
    }
  }

  // Null unless the file is unchanged.
  const ProfileCacheRecord* Find(const FileSysInfo& file) const {
    const auto entry = byFile_.find(SpecKey(file.spec));
    if (entry == byFile_.end()) return nullptr;
    const ProfileCacheRecord* record = entry->second;
    return record->date == file.modDate && record->length == file.length ? record : nullptr;
  }

 private:
  std::map<std::string_view, const ProfileCacheRecord*> byFile_;
};

// Whether `first` comes first, in either case and whatever the locale says about letters.
bool compareEntries(const ProfileCacheRecord& first, const ProfileCacheRecord& second) {
  const auto lower = [](uint8_t byte) {
    return byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte;
  };
  return std::ranges::lexicographical_compare(std::string_view(first.ascii.data()),
                                              std::string_view(second.ascii.data()), {}, lower,
                                              lower);
}

// Leaves out what is no profile.
void WriteOutOneProfileToBuffer(const FSSpec& file, uint32_t date, uint32_t length,
                                ProfileCache& cache) {
  Attempt([&] {
    ProfileCacheRecord record = ProfileCacheRecord::FromProfile(file);
    record.date = date;
    record.length = length;
    cache.records.push_back(record);
  });
}

// Only a profile's numbers go into the name table, so that the empty folders and other files
// that strangers make leave nothing there. A name table that cannot take them fails the list,
// which would otherwise leave the profile out and look whole.
void AddProfileToBuffer(const FoundItem& item, const ProfileCacheRecord* unchanged,
                        Registrar& registrar, ProfileCache& cache) {
  if (unchanged == nullptr && !BeginsLikeProfile(item.path)) return;
  const FSSpec spec = registrar.Register(item);
  if (unchanged != nullptr && EqualFileSpec(unchanged->file, spec)) {
    cache.records.push_back(*unchanged);
  } else {
    WriteOutOneProfileToBuffer(spec, item.info.modDate, item.info.length, cache);
  }
}

ProfileCache Rebuild(const Candidates& candidates, uint32_t seed, const OldRecords& old) {
  ProfileCache cache{seed, candidates.language, {}};
  Registrar registrar;
  for (const FoundItem& item : candidates.inFolders) {
    // Pipes and devices have no length either, and are better not even opened.
    if (item.info.length != 0) AddProfileToBuffer(item, old.Find(item.info), registrar, cache);
  }
  for (const FileSysInfo& file : candidates.ofDevices) {
    WriteOutOneProfileToBuffer(file.spec, 0, 0, cache);
  }
  std::ranges::sort(cache.records, compareEntries);
  return cache;
}

// Registers the cached profiles' numbers again, which a cleaning of the name table may have lost;
// false when one of them no longer has the numbers that its record holds. Those of devices'
// profiles were registered as they were found.
bool RegisterCachedFiles(const ProfileCache& cache, const Candidates& candidates) {
  std::map<std::string_view, const FoundItem*> inFolders;
  for (const FoundItem& item : candidates.inFolders) {
    inFolders.emplace(SpecKey(item.info.spec), &item);
  }
  Registrar registrar;
  return std::ranges::all_of(cache.records, [&](const ProfileCacheRecord& record) {
    const auto found = inFolders.find(SpecKey(record.file));
    return found == inFolders.end() || AttemptOr(false, [&] {
             return EqualFileSpec(registrar.Register(*found->second), record.file);
           });
  });
}

// The seed and the records come from one look at the folders, so a file that changes meanwhile
// changes the next seed.
ProfileCache CurrentCache() {
  Candidates candidates;
  FailingAs(kCMCannotOpenFile, [&] { candidates = FindCandidates(); });
  const uint32_t seed = GetModificationSeed(candidates);
  std::optional<ProfileCache> old = ReadProfileCache();
  if (old && old->seed == seed && RegisterCachedFiles(*old, candidates)) return std::move(*old);

  ProfileCache cache = Rebuild(candidates, seed, OldRecords(old, candidates.language));
  // The cache only saves work: a user who cannot store it, in a folder of somebody else's say,
  // still gets what has just been found, and the next call looks again.
  Attempt([&] { WriteProfileCache(cache); });
  return cache;
}

}  // namespace

CMStatus CMIterateLumivaneFolder(CMProfileIterateUPP procedure, uint32_t* seed, uint32_t* count,
                                 void* refCon) {
  SetIfWanted(count, 0);
  return Guarded([&] {
    if (seed != nullptr && procedure == nullptr && count == nullptr) {
      *seed = 0;
      *seed = GetModificationSeed(FindCandidates());
      return;
    }

    const HeldLock lock(LockProfileCache());
    ProfileCache cache = CurrentCache();
    SetIfWanted(count, static_cast<uint32_t>(cache.records.size()));
    const bool unchanged = seed != nullptr && std::exchange(*seed, cache.seed) == cache.seed;
    if (unchanged || procedure == nullptr) return;
    for (ProfileCacheRecord& record : cache.records) {
      ProfileIterationInfo info = record.Info();
      Check(InvokeCMProfileIterateUPP(&info, refCon, procedure));
    }
  });
}
