// Choosing among the CMMs that might serve a call.
#pragma once

#include <array>

#include "manager/worlds/cmm_dispatch.h"

namespace lumivane {

// CMM types in the order in which they are tried. An entry of 0 is skipped.
using CMMCandidates = std::array<CMFourCC, 3>;

// The requested CMM, the built-in one and the profile's, each once. Both arguments may be null.
CMMCandidates FillCMMList(CMFourCC requested, CMProfileRef profile);

struct ChosenCMM {
  OwnedCMM instance;        // null when no candidate serves: the caller's kCMEntryMissing
  bool passedOver = false;  // some candidate came before it
};

// Opens the first candidate from `index` on that has the entry, and leaves `index` behind it.
ChosenCMM OpenCMMListFunction(const CMMCandidates& candidates, size_t& index, CMMSelector selector);

// The built-in CMM if it has the entry, else the profile's own.
ChosenCMM OpenProfileCMMFunction(CMProfileRef profile, CMMSelector selector);

}  // namespace lumivane
