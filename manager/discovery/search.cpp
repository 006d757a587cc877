/*
 * Finds the installed profiles that meet a caller's criteria and keeps their files for reading by
 * index. StartSearch makes a Search and has Update run it: CMIterateLumivaneFolder calls
 * IterateProc for each profile, which keeps those that pass the mask and then the filter. Callers
 * hold a handle, which is resolved anew on each call, until CMDisposeProfileSearch ends the
 * search. The seed stored with the results lets a later update keep them when the list has not
 * changed.
 */
#include "manager/discovery/search.h"

#include <memory>

#include "manager/profile/profile.h"
#include "manager/storage/file_locations.h"
#include "platform/base/status.h"

namespace lumivane {
namespace {

// Callers may pass anything: only the table of handles is read.
Search* CheckValidSearch(ProfileSearchRef search) {
  return static_cast<Search*>(ResolveHandle(search, kSearchKind));
}

Search& ValidSearch(ProfileSearchRef search) {
  Search* valid = CheckValidSearch(search);
  Require(valid != nullptr, kCMInvalidSearch);
  return *valid;
}

// A criterion whose bit is not in the mask always agrees, so a mask of 0 lets every profile
// through. The attributes bit covers both words.
bool PassesMask(const icHeader& header, const ProfileSearchRecord& criteria) {
  const auto agrees = [&](uint32_t bit, uint32_t found, uint32_t wanted) {
    return (criteria.mask & bit) == 0 || found == wanted;
  };
  return agrees(kCMSearchByCMMType, header.cmmType, criteria.cmmType) &&
         agrees(kCMSearchByClass, header.deviceClass, criteria.deviceClass) &&
         agrees(kCMSearchByDataSpace, header.dataSpace, criteria.dataSpace) &&
         agrees(kCMSearchByConnectionSpace, header.connectionSpace, criteria.connectionSpace) &&
         agrees(kCMSearchByManufacturer, header.manufacturer, criteria.manufacturer) &&
         agrees(kCMSearchByModel, header.model, criteria.model) &&
         agrees(kCMSearchByAttributes, header.attributes[0], criteria.attributes[0]) &&
         agrees(kCMSearchByAttributes, header.attributes[1], criteria.attributes[1]) &&
         agrees(kCMSearchByFlags, header.flags, criteria.flags);
}

bool PassesFilter(const CMProfileLocation& location, const Search::Filter& filter) {
  // With a filter the answer starts as false, so a profile that cannot be opened, or whose filter
  // throws, is left out without failing the search.
  bool passes = !filter;
  if (filter) Attempt([&] { passes = !filter(OpenProfile(location).get()); });
  return passes;
}

// Exceptions become a status here, and a failing status ends the iteration and so the update.
CMCallbackStatus IterateProc(ProfileIterationInfo* info, void* context) {
  Search& search = *static_cast<Search*>(context);
  return static_cast<CMCallbackStatus>(Guarded([&] {
    const icHeader header = info->header;
    // The mask is tried first because the filter has to open the profile's file.
    if (PassesMask(header, search.criteria) && PassesFilter(info->location, search.filter)) {
      search.results.push_back(info->location.body.file);
    }
  }));
}

// Say the stored seed is 7. If the list still has seed 7, IterateProc is not called and the
// earlier results are put back. If it now has 8, IterateProc has filled the results anew and 8 is
// stored. After a failure the results are empty and the seed is 0.
void Update(Search& search, uint32_t* count) {
  Require(!search.filterDropped, kCMSearchOutOfDate);
  std::vector<FSSpec> earlier = std::exchange(search.results, {});
  // The seed goes with the results, or an update after a failed one would find nothing to do.
  const uint32_t earlierSeed = std::exchange(search.seed, 0);
  uint32_t seed = earlierSeed;
  const CMStatus status = CMIterateLumivaneFolder(IterateProc, &seed, nullptr, &search);
  // IterateProc may have added some files before the failure, and a partial list must not stay.
  if (status != kCMSuccess) search.results.clear();
  Check(status);

  if (seed == earlierSeed) search.results = std::move(earlier);
  search.seed = seed;
  SetIfWanted(count, static_cast<uint32_t>(search.results.size()));
}

// Indexes start at 1, so 0 is refused and 1 gives the first result. The reference lasts only until
// the search is updated or disposed of.
const FSSpec& Result(ProfileSearchRef search, uint32_t index) {
  const std::vector<FSSpec>& results = ValidSearch(search).results;
  Require(index >= 1 && index <= results.size(), kCMIndexOutOfRange);
  return results[index - 1];
}

}  // namespace

Search& StartSearch(const ProfileSearchRecord& criteria, Search::Filter filter, uint32_t* count) {
  // Until the first run has succeeded the search is owned here, so a failure destroys it and
  // retires its handle. After that it lives until CMDisposeProfileSearch.
  auto search = std::make_unique<Search>(criteria, std::move(filter));
  Update(*search, count);
  return *search.release();
}

}  // namespace lumivane

using namespace lumivane;

CMStatus CMNewProfileSearch(const ProfileSearchRecord* criteria, void* refCon, uint32_t* count,
                            ProfileSearchRef* search) {
  SetIfWanted(search, nullptr);
  return Guarded([&] {
    Require(criteria != nullptr && search != nullptr, kCMBadParameter);
    const CMProfileFilterUPP procedure = criteria->filter;
    if (procedure == nullptr) {
      *search = StartSearch(*criteria, nullptr, count).handle;
      return;
    }
    // The caller's refCon is used during this first run only.
    const auto ask = [=](CMProfileRef profile) {
      return InvokeCMProfileFilterUPP(profile, refCon, procedure) != 0;
    };
    Search& started = StartSearch(*criteria, ask, count);
    // The caller is free to dispose of its procedure now.
    started.filterDropped = true;
    *search = started.handle;
  });
}

// No search that can be updated has a caller's filter left to give `refCon` to.
CMStatus CMUpdateProfileSearch(ProfileSearchRef search, void* /*refCon*/, uint32_t* count) {
  return Guarded([&] { Update(ValidSearch(search), count); });
}

CMStatus CMSearchGetIndProfileFileSpec(ProfileSearchRef search, uint32_t index, FSSpec* file) {
  if (file == nullptr) return kCMBadParameter;
  return Guarded([&] { *file = Result(search, index); });
}

CMStatus CMSearchGetIndProfile(ProfileSearchRef search, uint32_t index, CMProfileRef* profile) {
  if (profile == nullptr) return kCMBadParameter;
  *profile = nullptr;
  // Detach leaves the opened profile to the caller.
  return Guarded([&] { *profile = OpenProfile(MakeFileLocation(Result(search, index))).Detach(); });
}

// A handle that no longer resolves gives null, and deleting null does nothing.
void CMDisposeProfileSearch(ProfileSearchRef search) { delete CheckValidSearch(search); }
