// The files that may be installed profiles, found without opening any.
#pragma once

#include <vector>

#include "manager/discovery/enumeration.h"

namespace lumivane {

struct Candidates {
  std::vector<FoundItem> inFolders;    // Numbered as DirectoryIterate numbers them.
  std::vector<FileSysInfo> ofDevices;  // Only those outside the folders.
  uint32_t language;                   // In which descriptions are read: language, then region.
};

Candidates FindCandidates();

// Changes whenever what is known of the profiles may have.
uint32_t GetModificationSeed(const Candidates& candidates);

}  // namespace lumivane
