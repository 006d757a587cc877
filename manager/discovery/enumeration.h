// The items of one folder.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "manager/storage/file_layer.h"
#include "platform/files/file_spec.h"

namespace lumivane {

// For an alias, the item is what it leads to, and has its true length; other files have the length
// that they take on the disk. File types cost a system call each, and are left at 0.
struct FoundItem {
  FileSysInfo info;
  FSSpec own;        // For a folder, its own numbers, of which `info` holds the directory.
  std::string path;  // Canonical.
  bool resolvedFromAlias;
};

using ItemVisitor = std::function<void(const FoundItem& item)>;

// Passes over hidden items, and aliases that lead nowhere. The items' numbers are only worked out
// (see platform/files/file_spec.h), so that what strangers put into a shared folder leaves nothing
// behind. Throws if the folder, given by its canonical path, cannot be read.
void DirectoryIterate(const std::string& folder, const ItemVisitor& visit);

// The end of the chain of aliases that begins at `path`. Throws if nothing is there.
FoundItem DescribeTarget(const std::string& path, Numbering numbering = Numbering::kRegistered);

// Gives found items specifications that every process of the user can resolve, registering each
// folder once.
class Registrar {
 public:
  FSSpec Register(const FoundItem& item);

 private:
  std::map<std::string, FSSpec> folders_;
};

// A profile here is a file that begins like one, and is as long as it claims. Aliases are not
// followed.
bool BeginsLikeProfile(const std::string& path);

enum class ItemTest { kAlias = 1, kFolder = 16, kProfile = 32, kFolderAlias = 64 };

// kProfile asks BeginsLikeProfile, of an item whose specification is registered.
bool FileSystemCheckFlags(const FileSysInfo& item, ItemTest test);

// The bytes of a specification that mean something: the numbers and the counted name.
size_t SizeofFileSpec(const FSSpec& spec);
bool EqualFileSpec(const FSSpec& first, const FSSpec& second);

}  // namespace lumivane
