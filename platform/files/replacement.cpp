#include "platform/files/replacement.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/base/status.h"
#include "platform/files/alias.h"
#include "platform/files/drafts.h"
#include "platform/files/kept_copy.h"
#include "platform/files/path.h"
#include "platform/folders/folders.h"

namespace lumivane {
namespace {

constexpr char kDraftPrefix[] = ".lv-draft-";
constexpr char kAccessListAttribute[] = "system.posix_acl_access";

// Not open when there is no such file.
File OpenOld(const std::string& path) {
  File file = File::TryOpen(path, O_RDWR | O_NOFOLLOW);
  Require(file.IsOpen() || errno == ENOENT, StatusFromErrno(errno));
  return file;
}

// Without a name, where the file system allows it, so that a writer that dies leaves nothing.
File NamelessFile(const std::string& folder) {
  File file(open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, kPrivateFileMode));
  if (file.IsOpen()) return file;
  std::string path = JoinPath(folder, ".lv-draft-XXXXXX");
  file = File::CreateUnique(path);
  unlink(path.c_str());
  return file;
}

// Asks `read` for the size, then for the bytes. Empty when it fails.
template <class Read>
std::string ReadAttributeData(Read read) {
  std::string data(static_cast<size_t>(std::max<ssize_t>(read(nullptr, 0), 0)), '\0');
  if (data.empty()) return data;
  data.resize(static_cast<size_t>(std::max<ssize_t>(read(data.data(), data.size()), 0)));
  return data;
}

// Access control lists are among the attributes. What the user may not set is left out.
void CopyAttributes(int from, int to) {
  fremovexattr(to, kAccessListAttribute);  // One that the folder handed down.
  const std::string names =
      ReadAttributeData([&](char* data, size_t size) { return flistxattr(from, data, size); });
  for (size_t at = 0; at < names.size(); at += std::strlen(&names[at]) + 1) {
    const std::string value = ReadAttributeData(
        [&](char* data, size_t size) { return fgetxattr(from, &names[at], data, size); });
    fsetxattr(to, &names[at], value.data(), value.size(), 0);
  }
}

void CopyPermissions(const File& from, const File& to) {
  const struct stat old = from.Status();
  const bool groupKept = fchown(to.Descriptor(), old.st_uid, old.st_gid) == 0 ||
                         fchown(to.Descriptor(), static_cast<uid_t>(-1), old.st_gid) == 0;
  CopyAttributes(from.Descriptor(), to.Descriptor());
  mode_t mode = old.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO);
  // Another group gets what its members had as everyone else.
  if (!groupKept) mode = (mode & ~S_IRWXG) | ((mode & S_IRWXO) << 3);
  fchmod(to.Descriptor(), mode);  // Fails only where files have no modes of their own.
}

// Where the old contents of `old` wait while it is written over: a folder of the user's own, on the
// same file system where there is one. Without such a folder the file is left alone.
std::string KeptFolderFor(const File& old) {
  std::optional<std::string> kept = TemporaryItemsFolderOn(old.Status().st_dev);
  Require(kept.has_value(), kCMAccessRefused);
  return std::move(*kept);
}

}  // namespace

FileReplacement::FileReplacement(const std::string& path, mode_t mode)
    : target_(FollowAliases(path)) {
  RestoreInterruptedWriteOver(target_);
  old_ = OpenOld(target_);
  const std::string folder = FolderOfPath(target_);
  RemoveAbandonedDrafts(folder, kDraftPrefix);
  draft_ = CreateDraft(folder, kDraftPrefix, old_.IsOpen() ? kPrivateFileMode : mode, draftPath_);
  if (draft_.IsOpen()) return;
  const CMStatus failure = StatusFromErrno(errno);
  Require(old_.IsOpen() && failure == kCMAccessRefused, failure);
  keptFolder_ = KeptFolderFor(old_);
  RemoveAbandonedDrafts(keptFolder_, kDraftPrefix);
  draft_ = NamelessFile(keptFolder_);
}

FileReplacement::~FileReplacement() {
  if (!draftPath_.empty()) unlink(draftPath_.c_str());
}

void FileReplacement::Commit() {
  if (!draftPath_.empty()) {
    if (old_.IsOpen()) CopyPermissions(old_, draft_);
    draft_.Sync();
    if (std::rename(draftPath_.c_str(), target_.c_str()) == 0) {
      draftPath_.clear();
      return;
    }
    // A file that is a mount point, or another user's in a sticky folder, can only be written.
    Require(old_.IsOpen() && (errno == EBUSY || errno == EPERM), StatusFromErrno(errno));
    if (keptFolder_.empty()) keptFolder_ = KeptFolderFor(old_);
  }
  WriteOverKeepingCopy(old_, draft_, keptFolder_);
}

void ReplaceFileWith(const std::string& path, const std::string& source) {
  const std::string target = FollowAliases(path);
  const File old = OpenOld(target);
  const File contents = File::Open(source, O_RDONLY | O_NOFOLLOW);
  if (old.IsOpen()) CopyPermissions(old, contents);
  contents.Sync();
  if (std::rename(source.c_str(), target.c_str()) == 0) return;
  FileReplacement replacement(target);
  replacement.Draft().CopyFrom(contents);
  replacement.Commit();
  unlink(source.c_str());
}

}  // namespace lumivane
