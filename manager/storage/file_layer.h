// Files and folders by specification. Nothing here throws: failures are statuses, kCMBadParameter
// for a null pointer that is needed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lumivane/files.h"
#include "platform/files/fork.h"

namespace lumivane {

struct FileSysInfo {
  FSSpec spec;
  uint32_t modDate;
  uint32_t length;
  uint32_t directory;  // A folder's own number. Its volume is FolderExists's to give.
  CMFourCC fileType;
  bool isAlias;
  bool isFolder;
};

// --- Conversions. kCMFileNotFound still yields the path or specification of a file to be made.

CMStatus FSSpecToNativePath(const FSSpec* spec, char* path, size_t capacity);
CMStatus FSSpecFromNativePath(const char* path, FSSpec* spec);
void FileSpecCopy(FSSpec* destination, const FSSpec* source);
CMStatus FileSystemGetFileSpec(const FileSysInfo* info, FSSpec* spec);
// The name gets no terminator; `length` is that of the whole name.
CMStatus FileNameFromFileSpec(const FSSpec* spec, size_t capacity, size_t* length, char* name);

// --- Questions.

// True for an alias, wherever it leads; false for a folder.
bool FileExists(const FSSpec* spec);
// 0 on any failure.
uint32_t FileModDate(const FSSpec* spec);
// A folder's volume number is its own, like its directory number: the two only count together, so
// `directory` (optional) gets both, with an empty name.
bool FolderExists(const FSSpec* spec, FSSpec* directory);
CMStatus FileSysInfoFromFileSpec(const FSSpec* spec, FileSysInfo* info);
CMStatus GetFileLocation(FileRef fileRef, FSSpec* spec);
// `wasAlias` is optional. kCMFileNotFound when nothing is at the end of the chain.
CMStatus ResolveFileSpec(const FSSpec* spec, FSSpec* resolved, bool* wasAlias);

// --- Changes.

inline constexpr uint32_t kDeleteExistingFile = 1;
inline constexpr uint32_t kPrivateFile = 0x100;  // For its owner alone.

CMStatus FileCreate(const FSSpec* spec, CMFourCC creator, CMFourCC fileType, uint32_t flags);
CMStatus FileDelete(const FSSpec* spec);
// `newName` begins with its length.
CMStatus FileRename(FSSpec* spec, const uint8_t* newName);
CMStatus FolderCreate(const FSSpec* spec, FSSpec* directory);
// Both do nothing unless the folder exists.
CMStatus FolderDelete(const FSSpec* spec);
CMStatus FolderRename(FSSpec* spec, const uint8_t* newName);
// Copies those flags of the file information that belong to the contents.
CMStatus InfoCopy(const FSSpec* source, const FSSpec* destination);
// The system's profiles folder, made if need be.
CMStatus GetLumivaneDirSpec(FSSpec* spec);

// --- Open forks.

// Added to a ForkPermission: open an alias itself.
inline constexpr uint32_t kDoNotResolveAlias = 0x40;

// `eof` is optional. Both results are 0 after a failure.
CMStatus FileOpenAndGetEOF(const FSSpec* spec, uint32_t permission, FileRef* fileRef,
                           uint32_t* eof);
CMStatus RsrcOpenAndGetEOF(const FSSpec* spec, uint32_t permission, FileRef* fileRef,
                           uint32_t* eof);
CMStatus FileClose(FileRef fileRef);
CMStatus FileFlush(FileRef fileRef);
// Flushes the file system of the folder `volumeName`, or without one that of `volumeRef`'s folder.
CMStatus VolFlush(const char* volumeName, const FSSpec* volumeRef);
CMStatus FileGetEOF(FileRef fileRef, uint32_t* eof);
CMStatus FileSetEOF(FileRef fileRef, uint32_t eof);
CMStatus FileSetFPos(FileRef fileRef, PositionMode mode, int32_t offset);
// `count` comes back as the bytes moved. A read that meets the end gives kCMEndOfData.
CMStatus ReadPos(FileRef fileRef, PositionMode mode, int32_t offset, uint32_t* count, void* buffer);
CMStatus WritePos(FileRef fileRef, PositionMode mode, int32_t offset, uint32_t* count,
                  const void* buffer);
CMStatus FileRefCopy(FileRef source, FileRef destination);
// The destination must exist.
CMStatus FileCopy(const FSSpec* source, const FSSpec* destination);
CMStatus RsrcCopy(const FSSpec* source, const FSSpec* destination);

// --- Made names and files.

// An empty file named after the time, on the file system of `volumeHint`. Both may be null.
CMStatus CreateTempFile(const FSSpec* volumeHint, FSSpec* spec, CMFourCC creator,
                        CMFourCC fileType);
CMStatus CreateAndOpenATempFile(const FSSpec* volumeHint, FSSpec* spec, FileRef* fileRef);
// The first free name of "Scan9.icc", "Scan10.icc" and so on; a new name has at most 31 bytes.
CMStatus UniqueFileSpec(const FSSpec* spec, FSSpec* unique);
// With `from` the alias is relative, and survives being moved together with its target.
CMStatus NewAliasFile(const FSSpec* from, const FSSpec* target, const FSSpec* aliasFile);

}  // namespace lumivane
