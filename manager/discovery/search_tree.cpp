#include "manager/discovery/search_tree.h"

#include "lumivane/discovery.h"
#include "manager/discovery/enumeration.h"
#include "platform/base/status.h"
#include "platform/files/file_spec.h"
#include "platform/files/path.h"
#include "platform/folders/folders.h"

namespace lumivane {
namespace {

// The way to switch a folder of profiles off is to put its name in parentheses.
bool IsDisabled(const FSSpec& folder) { return NameOfSpec(folder).starts_with('('); }

}  // namespace

void SearchTree::Append(SearchFolder folder) {
  numbers.insert(FolderNumber(folder.spec));
  folders.push_back(std::move(folder));
}

SearchTree BuildDirectoryLinkedList() {
  SearchTree tree;
  for (const PXFolderDomain domain : kProfileDomains) {
    // Numbers only worked out, as those of the subfolders are: a folder is registered once a
    // profile in it is kept, and a name table that cannot take it then fails the list.
    FSSpec folder{};
    std::string path;
    const auto find = [&] {
      path = CanonicalPath(FindProfilesFolder(domain, false));
      const FSSpec own = SpecOfCanonicalFolder(path, Numbering::kWorkedOut);
      folder = {own.volume, own.directory, {}};
    };
    if (Attempt(find) != kCMSuccess) continue;
    tree.Append({folder, path});
    // A folder that the user may not read, a network folder mounted without access say, hides
    // nothing else; its files are passed over as those of such a subfolder are.
    Attempt([&] {
      DirectoryIterate(path, [&](const FoundItem& item) {
        if (FileSystemCheckFlags(item.info, ItemTest::kFolder) && !IsDisabled(item.info.spec)) {
          tree.Append({item.own, item.path});
        }
      });
    });
  }
  return tree;
}

void PruneDirectoryLinkedList(SearchTree& tree) {
  std::unordered_set<NameNumber> seen;
  std::erase_if(tree.folders, [&](const SearchFolder& folder) {
    return !seen.insert(FolderNumber(folder.spec)).second;
  });
}

bool IsFileInOurSearchTree(const SearchTree& tree, const FSSpec& file) {
  return tree.numbers.contains(FolderNumber(file));
}

}  // namespace lumivane
