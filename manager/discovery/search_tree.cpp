#include "manager/discovery/search_tree.h"

#include <algorithm>

#include "lumivane/discovery.h"
#include "manager/discovery/enumeration.h"
#include "platform/base/status.h"
#include "platform/files/file_spec.h"

namespace lumivane {
namespace {

// The way to switch a folder of profiles off is to put its name in parentheses.
bool IsDisabled(const FSSpec& folder) { return NameOfSpec(folder).starts_with('('); }

bool Contains(const SearchTree& tree, const FSSpec& folder) {
  return std::ranges::any_of(tree, [&](const FSSpec& node) { return EqualFileSpec(node, folder); });
}

}  // namespace

SearchTree BuildDirectoryLinkedList() {
  SearchTree tree;
  for (const PXFolderDomain domain : kProfileDomains) {
    int16_t volume = 0;
    int32_t directory = 0;
    const auto find = [&] { return CMGetLumivaneFolderSpec(domain, false, &volume, &directory); };
    if (Attempt(find) != kCMSuccess) continue;

    const FSSpec folder{volume, directory, {}};
    tree.push_back(folder);
    // A folder that the user may not read, a network folder mounted without access say, hides
    // nothing else; its files are passed over as those of such a subfolder are.
    Attempt([&] {
      DirectoryIterate(folder, [&](const FileSysInfo& item, bool) {
        if (FileSystemCheckFlags(item, ItemTest::kFolder) && !IsDisabled(item.spec)) {
          tree.push_back(SpecOfFolder(PathOfSpec(item.spec)));
        }
      });
    });
  }
  return tree;
}

void PruneDirectoryLinkedList(SearchTree& tree) {
  SearchTree pruned;
  for (const FSSpec& folder : tree) {
    if (!Contains(pruned, folder)) pruned.push_back(folder);
  }
  tree = std::move(pruned);
}

bool IsFileInOurSearchTree(const SearchTree& tree, const FSSpec& file) {
  return Contains(tree, {file.volume, file.directory, {}});
}

}  // namespace lumivane
