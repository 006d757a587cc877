// The folders in which profiles are installed.
#pragma once

#include <array>
#include <vector>

#include "lumivane/files.h"

namespace lumivane {

inline constexpr std::array<PXFolderDomain, 4> kProfileDomains = {kPXSystemDomain, kPXLocalDomain,
                                                                  kPXNetworkDomain, kPXUserDomain};

// Specifications with empty names.
using SearchTree = std::vector<FSSpec>;

// Each domain's profiles folder that exists, followed by its immediate subfolders. One that cannot
// be read has none.
SearchTree BuildDirectoryLinkedList();

// Aliases can lead to a folder twice; the first is kept.
void PruneDirectoryLinkedList(SearchTree& tree);

bool IsFileInOurSearchTree(const SearchTree& tree, const FSSpec& file);

}  // namespace lumivane
