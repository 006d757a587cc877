#include "platform/files/replacement.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/base/status.h"
#include "platform/files/alias.h"
#include "platform/files/path.h"
#include "platform/folders/folders.h"

namespace lumivane {
namespace {

constexpr int kMaxDraftNames = 100;
constexpr char kAccessListAttribute[] = "system.posix_acl_access";

std::string NextDraftName() {
  static constinit std::atomic<uint32_t> serial{0};
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return ".lv-draft-" + std::to_string(getpid()) + '-' + std::to_string(now.tv_nsec) + '-' +
         std::to_string(serial++);
}

// Not open when there is no such file.
File OpenOld(const std::string& path) {
  File file = File::TryOpen(path, O_RDWR | O_NOFOLLOW);
  Require(file.IsOpen() || errno == ENOENT, StatusFromErrno(errno));
  return file;
}

File NamelessFile() {
  std::string path = SharedTemporaryFolder() + "/.lv-draft-XXXXXX";
  File file = File::CreateUnique(path);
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

void WriteOver(const File& file, const File& contents) {
  const File backup = NamelessFile();
  backup.CopyFrom(file);
  try {
    file.CopyFrom(contents);
    file.Sync();
  } catch (...) {
    // The old contents fit into the blocks that they had.
    file.CopyFrom(backup);
    throw;
  }
}

}  // namespace

FileReplacement::FileReplacement(const std::string& path, mode_t mode)
    : target_(FollowAliases(path)), old_(OpenOld(target_)) {
  if (CreateDraftBeside(old_.IsOpen() ? kPrivateFileMode : mode)) return;
  const CMStatus failure = StatusFromErrno(errno);
  Require(old_.IsOpen() && failure == kCMAccessRefused, failure);
  draft_ = NamelessFile();
}

FileReplacement::~FileReplacement() {
  if (!draftPath_.empty()) unlink(draftPath_.c_str());
}

bool FileReplacement::CreateDraftBeside(mode_t mode) {
  for (int tried = 0; tried < kMaxDraftNames; ++tried) {
    std::string path = JoinPath(FolderOfPath(target_), NextDraftName());
    draft_ = File::TryOpen(path, O_RDWR | O_CREAT | O_EXCL, mode);
    if (draft_.IsOpen()) draftPath_ = std::move(path);
    if (draft_.IsOpen() || errno != EEXIST) break;
  }
  return draft_.IsOpen();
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
  }
  WriteOver(old_, draft_);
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
