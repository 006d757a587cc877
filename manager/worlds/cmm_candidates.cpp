/*
 * Lists the CMM types that might serve a call and opens the first that has the wanted entry. The
 * caller keeps `index`, so it can go on behind a candidate that it has tried.
 */
#include "manager/worlds/cmm_candidates.h"

#include <algorithm>

#include "manager/profile/simple_tags.h"

namespace lumivane {

CMMCandidates FillCMMList(CMFourCC requested, CMProfileRef profile) {
  CMMCandidates candidates{};
  auto end = candidates.begin();
  for (const CMFourCC type : {requested, CMFourCC{kCMBuiltInCMM}, GetProfileCMMType(profile)}) {
    // With nothing requested and a profile that names the built-in CMM, the list is that one type
    // and two zeros.
    if (type != 0 && std::find(candidates.begin(), end, type) == end) *end++ = type;
  }
  return candidates;
}

ChosenCMM OpenCMMListFunction(const CMMCandidates& candidates, size_t& index,
                              CMMSelector selector) {
  // A start beyond the first entry means that an earlier candidate was already tried.
  bool passedOver = index != 0;
  while (index < candidates.size()) {
    const CMFourCC type = candidates[index++];
    if (type == 0) continue;
    OwnedCMM instance = FindAndOpenCMM(type);
    if (CMMFunctionImplemented(instance.get(), selector)) return {std::move(instance), passedOver};
    passedOver = true;
  }
  return {nullptr, passedOver};
}

ChosenCMM OpenProfileCMMFunction(CMProfileRef profile, CMMSelector selector) {
  size_t index = 0;
  return OpenCMMListFunction(FillCMMList(0, profile), index, selector);
}

}  // namespace lumivane
