// What is known about files and folders, and changes to their names.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lumivane/base.h"

namespace lumivane {

// Kept in an extended attribute. All zero for a file without one.
struct FileInformation {
  CMFourCC type = 0;
  CMFourCC creator = 0;
  uint16_t flags = 0;
};

// Both follow aliases. A file system without attributes drops the record, and that is no failure.
FileInformation ReadFileInformation(const std::string& path);
void WriteFileInformation(const std::string& path, const FileInformation& information);

// An alias is described itself: it is no folder, and it is empty.
struct CatalogEntry {
  bool isFolder = false;
  bool isAlias = false;
  uint32_t modified = 0;  // Seconds since 1970.
  uint64_t size = 0;
  uint64_t allocatedSize = 0;
};

// Nothing when there is no such item; other failures throw.
std::optional<CatalogEntry> FindInCatalog(const std::string& path);

// Follows aliases.
bool IsFolder(const std::string& path);

// The names of a folder's items, hidden ones included, in the order of their bytes.
std::vector<std::string> ListFolder(const std::string& path);

// Shows `visit` the names of a folder's items, hidden ones included, in no particular order, until
// it answers false or has seen `limit` of them; so a folder that others fill costs no more than
// that. A folder that cannot be read shows nothing.
void VisitFolder(const std::string& path, size_t limit,
                 const std::function<bool(std::string_view name)>& visit);

// The hidden side file that holds the resource fork of `path`. It goes where the file goes.
std::string ResourceForkPath(const std::string& path);

// Removes a file, an alias or an empty folder.
void RemoveItem(const std::string& path);

// Throws kCMFileExists rather than replace anything.
void RenameItem(const std::string& from, const std::string& to);

}  // namespace lumivane
