// Conversions, questions and changes. Forks and made names have files of their own.
#include "manager/storage/file_layer.h"

#include <algorithm>

#include "platform/base/status.h"
#include "platform/files/alias.h"
#include "platform/files/catalog.h"
#include "platform/files/file_spec.h"
#include "platform/folders/folders.h"

namespace lumivane {
namespace {

// The flags that describe the contents; the others describe the one file.
constexpr uint16_t kCopiedFlags = 0x2C0E;

// Throws for a null `spec`, so it belongs inside Guarded or GuardedValue, as do the helpers that
// build on it.
std::string PathOf(const FSSpec* spec) {
  Require(spec != nullptr, kCMBadParameter);
  return PathOfSpec(*spec);
}

// Also called for its exception alone, where a caller needs the item to exist but not its entry.
CatalogEntry ExistingEntry(const std::string& path) {
  const std::optional<CatalogEntry> entry = FindInCatalog(path);
  if (!entry) Fail(kCMFileNotFound);
  return *entry;
}

}  // namespace

CMStatus FSSpecToNativePath(const FSSpec* spec, char* path, size_t capacity) {
  return PXFileSpecToPath(spec, path, capacity);
}

CMStatus FSSpecFromNativePath(const char* path, FSSpec* spec) {
  return PXFileSpecFromPath(path, spec);
}

void FileSpecCopy(FSSpec* destination, const FSSpec* source) {
  if (destination != nullptr && source != nullptr) *destination = *source;
}

CMStatus FileSystemGetFileSpec(const FileSysInfo* info, FSSpec* spec) {
  // A null `info` leaves `spec` as it was and still counts as success.
  if (info != nullptr) FileSpecCopy(spec, &info->spec);
  return kCMSuccess;
}

CMStatus FileNameFromFileSpec(const FSSpec* spec, size_t capacity, size_t* length, char* name) {
  if (spec == nullptr) return kCMBadParameter;
  const std::string_view whole = NameOfSpec(*spec);
  // Copies at most `capacity` bytes, while `length` tells the whole size: a name of 12 bytes with
  // a capacity of 8 gives 8 bytes and a length of 12, which shows the caller that it was cut.
  if (name != nullptr) whole.copy(name, capacity);
  SetIfWanted(length, whole.size());
  return kCMSuccess;
}

bool FileExists(const FSSpec* spec) {
  return GuardedValue([&] {
    const std::optional<CatalogEntry> entry = FindInCatalog(PathOf(spec));
    return entry && !entry->isFolder;
  });
}

uint32_t FileModDate(const FSSpec* spec) {
  return GuardedValue([&] { return ExistingEntry(PathOf(spec)).modified; });
}

bool FolderExists(const FSSpec* spec, FSSpec* directory) {
  return GuardedValue([&] {
    const std::string path = PathOf(spec);
    const std::optional<CatalogEntry> entry = FindInCatalog(path);
    // `directory` is written only when a folder is found, so callers must not read it after an
    // answer of false.
    if (!entry || !entry->isFolder) return false;
    if (directory != nullptr) *directory = SpecOfFolder(path);
    return true;
  });
}

CMStatus FileSysInfoFromFileSpec(const FSSpec* spec, FileSysInfo* info) {
  return Guarded([&] {
    Require(info != nullptr, kCMBadParameter);
    const std::string path = PathOf(spec);
    // The length is capped, not wrapped: a file of 5000000000 bytes is reported as 4294967295.
    // `info` is assigned only after every lookup has succeeded, so a failure leaves it untouched.
    const CatalogEntry entry = ExistingEntry(path);
    *info = {.spec = *spec,
             .modDate = entry.modified,
             .length = static_cast<uint32_t>(std::min<uint64_t>(entry.size, UINT32_MAX)),
             .directory = entry.isFolder ? static_cast<uint32_t>(SpecOfFolder(path).directory) : 0,
             .fileType = ReadFileInformation(path).type,
             .isAlias = false,
             .isFolder = entry.isFolder};
  });
}

CMStatus ResolveFileSpec(const FSSpec* spec, FSSpec* resolved, bool* wasAlias) {
  return Guarded([&] {
    SetIfWanted(wasAlias, false);
    Require(resolved != nullptr, kCMBadParameter);
    // Done first, so that something that is no alias resolves to itself, and a failure further on
    // leaves the original specification in `resolved`.
    FileSpecCopy(resolved, spec);
    const std::string path = PathOf(spec);
    if (!ExistingEntry(path).isAlias) return;
    SetIfWanted(wasAlias, true);
    const std::string target = FollowAliases(path);
    // Called only to throw kCMFileNotFound when the chain leads nowhere. `wasAlias` is already
    // true by then, which tells a broken alias from a missing file.
    ExistingEntry(target);
    *resolved = SpecOfPath(target);
  });
}

CMStatus FileCreate(const FSSpec* spec, CMFourCC creator, CMFourCC fileType, uint32_t flags) {
  return Guarded([&] {
    const std::string path = PathOf(spec);
    // The status of the deletion is not looked at, because O_EXCL below fails anyway if something
    // still has the name. A folder is never deleted here, since FileExists is false for it.
    if ((flags & kDeleteExistingFile) != 0 && FileExists(spec)) FileDelete(spec);
    File::Open(path, O_WRONLY | O_CREAT | O_EXCL,
               (flags & kPrivateFile) != 0 ? kPrivateFileMode : kDefaultFileMode);
    // The creator is stored only together with a file type; with a type of 0 it is ignored.
    if (fileType != 0) WriteFileInformation(path, {fileType, creator});
  });
}

CMStatus FileDelete(const FSSpec* spec) {
  if (spec == nullptr) return kCMSuccess;
  return Guarded([&] { RemoveItem(PathOfSpec(*spec)); });
}

CMStatus FileRename(FSSpec* spec, const uint8_t* newName) {
  return Guarded([&] {
    // `spec` takes the new name only after the item has been renamed, so after a failure it still
    // names the old one.
    Require(newName != nullptr, kCMBadParameter);
    const std::string path = PathOf(spec);
    Require(newName[0] != 0, kCMBadFileName);
    // Not from `spec`, which may hold a folder's own numbers in place of its parent's.
    const FSSpec renamed = SpecWithName(SpecOfPath(path), ViewText({newName + 1, newName[0]}));
    RenameItem(path, PathOfSpec(renamed));
    *spec = renamed;
  });
}

CMStatus FolderCreate(const FSSpec* spec, FSSpec* directory) {
  // An existing folder is a success, and this call has then already filled in `directory`.
  if (FolderExists(spec, directory)) return kCMSuccess;
  return Guarded([&] {
    const std::string path = PathOf(spec);
    // Makes the last folder of the path only; its parent must exist. A file of the same name makes
    // this fail.
    CheckSystemCall(mkdir(path.c_str(), kDefaultFolderMode));
    SetIfWanted(directory, SpecOfFolder(path));
  });
}

CMStatus FolderDelete(const FSSpec* spec) {
  // The test keeps a specification that names a file from deleting that file.
  return FolderExists(spec, nullptr) ? FileDelete(spec) : kCMSuccess;
}

CMStatus FolderRename(FSSpec* spec, const uint8_t* newName) {
  return FolderExists(spec, nullptr) ? FileRename(spec, newName) : kCMSuccess;
}

CMStatus InfoCopy(const FSSpec* source, const FSSpec* destination) {
  return Guarded([&] {
    const std::string from = PathOf(source);
    const std::string to = PathOf(destination);
    ExistingEntry(from);
    // Starts from the destination's own information, so that its type, its creator and its other
    // flags survive.
    FileInformation information = ReadFileInformation(to);
    // Copied flags are cleared as well as set: destination 0x2001 and source 0x0402 give 0x0001 |
    // 0x0402 = 0x0403.
    information.flags = static_cast<uint16_t>((information.flags & ~kCopiedFlags) |
                                              (ReadFileInformation(from).flags & kCopiedFlags));
    WriteFileInformation(to, information);
  });
}

CMStatus GetLumivaneDirSpec(FSSpec* spec) {
  return Guarded([&] {
    Require(spec != nullptr, kCMBadParameter);
    *spec = SpecOfFolder(FindProfilesFolder(kPXSystemDomain, true));
  });
}

}  // namespace lumivane
