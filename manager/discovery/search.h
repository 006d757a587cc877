// A search of the installed profiles, and its results.
#pragma once

#include <functional>
#include <vector>

#include "lumivane/discovery.h"
#include "platform/base/bytes.h"

// A caller's reference is the address of `self`.
struct ProfileSearch {
  static constexpr CMFourCC kAlive = lumivane::FourCC("pamg");
  static constexpr CMFourCC kDead = lumivane::FourCC("xxxx");

  // Answers true to leave the profile out.
  using Filter = std::function<bool(CMProfileRef)>;

  ProfileSearch(const ProfileSearchRecord& wanted, Filter exclude)
      : criteria(wanted), filter(std::move(exclude)) {}
  ProfileSearch(const ProfileSearch&) = delete;
  ProfileSearch& operator=(const ProfileSearch&) = delete;
  ~ProfileSearch() { marker = kDead; }

  // First, so that it can be tested before anything else is trusted. Volatile, or the destructor's
  // store would be dropped as useless.
  volatile CMFourCC marker = kAlive;
  ProfileSearchRecord criteria;
  Filter filter;
  bool filterDropped = false;
  uint32_t seed = 0;
  std::vector<FSSpec> results;
  ProfileSearch* self = this;
};

namespace lumivane {

// Runs a new search, and hands it to the caller. `criteria.filter` is not looked at.
ProfileSearchRef StartSearch(const ProfileSearchRecord& criteria, ProfileSearch::Filter filter,
                             uint32_t* count);

}  // namespace lumivane
