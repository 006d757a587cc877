// A search of the installed profiles, and its results.
#pragma once

#include <functional>
#include <vector>

#include "lumivane/discovery.h"
#include "platform/base/bytes.h"
#include "platform/objects/handles.h"

namespace lumivane {

// The search behind a ProfileSearchRef, which is its numbered handle (platform/objects/handles.h),
// never its address.
struct Search {
  // Answers true to leave the profile out.
  using Filter = std::function<bool(CMProfileRef)>;

  Search(const ProfileSearchRecord& wanted, Filter exclude)
      : criteria(wanted), filter(std::move(exclude)) {}
  Search(const Search&) = delete;
  Search& operator=(const Search&) = delete;
  ~Search() { RetireHandle(handle); }

  ProfileSearchRecord criteria;
  Filter filter;
  bool filterDropped = false;
  uint32_t seed = 0;
  std::vector<FSSpec> results;
  ProfileSearchRef handle = static_cast<ProfileSearchRef>(RegisterHandle(this, kSearchKind));
};

}  // namespace lumivane

namespace lumivane {

// Runs a new search, and hands it to the caller. `criteria.filter` is not looked at.
Search& StartSearch(const ProfileSearchRecord& criteria, Search::Filter filter, uint32_t* count);

}  // namespace lumivane
