// The items of one folder.
#pragma once

#include <functional>

#include "manager/storage/file_layer.h"

namespace lumivane {

// For an alias, `item` is what it leads to, and has its true length; other files have the length
// that they take on the disk. File types cost a system call each, and are left at 0.
using ItemVisitor = std::function<void(const FileSysInfo& item, bool resolvedFromAlias)>;

// Passes over hidden items, and aliases that lead nowhere. Throws if the folder cannot be read.
void DirectoryIterate(const FSSpec& folder, const ItemVisitor& visit);

// The end of the chain of aliases that begins at `path`. Throws if nothing is there.
FileSysInfo DescribeTarget(const std::string& path);

enum class ItemTest { kAlias = 1, kFolder = 16, kProfile = 32, kFolderAlias = 64 };

// A profile here is a file that begins like one, and is as long as it claims.
bool FileSystemCheckFlags(const FileSysInfo& item, ItemTest test);

// The bytes of a specification that mean something: the numbers and the counted name.
size_t SizeofFileSpec(const FSSpec& spec);
bool EqualFileSpec(const FSSpec& first, const FSSpec& second);

}  // namespace lumivane
