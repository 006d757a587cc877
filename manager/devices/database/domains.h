// The four scopes of the preferences that the database spans, from general to specific.
#pragma once

#include <array>
#include <string>

#include "lumivane/devices.h"
#include "platform/preferences/preferences.h"

namespace lumivane {

using Domain = uint32_t;
// Outside the range that IsDomain accepts. It is the answer for a scope that is not in the table.
inline constexpr Domain kNoDomain = 0;
// The order matters: merges count up so that the specific domain wins, and searches for the most
// specific value count down.
inline constexpr Domain kFirstDomain = 1;
inline constexpr Domain kLastDomain = 4;

inline constexpr std::array<DeviceScope, kLastDomain> kDomainScopes = {{
    {kPXAnyUser, kPXAnyHost},
    {kPXCurrentUser, kPXAnyHost},
    {kPXAnyUser, kPXCurrentHost},
    {kPXCurrentUser, kPXCurrentHost},
}};

constexpr bool IsDomain(Domain domain) { return domain >= kFirstDomain && domain <= kLastDomain; }

constexpr DeviceScope ScopeForDomain(Domain domain) {
  // For kNoDomain the index wraps round to a huge number, and at() throws instead of reading
  // outside the table.
  return kDomainScopes.at(domain - kFirstDomain);
}

constexpr Domain DomainForScope(DeviceScope scope) {
  for (Domain domain = kFirstDomain; domain <= kLastDomain; ++domain) {
    const DeviceScope candidate = ScopeForDomain(domain);
    if (candidate.user == scope.user && candidate.host == scope.host) return domain;
  }
  return kNoDomain;
}

// The current user's domain for the same host.
constexpr Domain BumpDomain(Domain domain) {
  // Domains 1 and 2 give 2, and domains 3 and 4 give 4.
  return DomainForScope({kPXCurrentUser, ScopeForDomain(domain).host});
}

inline std::string PreferencesOfDomain(Domain domain) {
  const DeviceScope scope = ScopeForDomain(domain);
  return GlobalPreferences(scope.user, scope.host);
}

}  // namespace lumivane
