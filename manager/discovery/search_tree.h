// The folders in which profiles are installed.
#pragma once

#include <array>
#include <string>
#include <unordered_set>
#include <vector>

#include "lumivane/files.h"
#include "platform/files/name_table.h"

namespace lumivane {

inline constexpr std::array<PXFolderDomain, 4> kProfileDomains = {kPXSystemDomain, kPXLocalDomain,
                                                                  kPXNetworkDomain, kPXUserDomain};

// A folder's specification has an empty name. Those of subfolders are only worked out (see
// platform/files/file_spec.h), so the canonical path goes with them.
struct SearchFolder {
  FSSpec spec;
  std::string path;
};

// The folders in the order of the list, and the numbers of all of them, so that neither taking out
// twins nor asking whether a file lies in one costs a pass over the others.
struct SearchTree {
  std::vector<SearchFolder> folders;
  std::unordered_set<NameNumber> numbers;  // See FolderNumber.

  void Append(SearchFolder folder);
};

// Each domain's profiles folder that exists, followed by its immediate subfolders. One that cannot
// be read has none.
SearchTree BuildDirectoryLinkedList();

// Aliases can lead to a folder twice; the first is kept.
void PruneDirectoryLinkedList(SearchTree& tree);

bool IsFileInOurSearchTree(const SearchTree& tree, const FSSpec& file);

}  // namespace lumivane
