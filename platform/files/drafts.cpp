/*
 * Creates, publishes and clears away drafts, with flock as the sign that a writer is alive.
 * CreateDraft tries fresh names until CreateDraftNamed has both made and locked a file; the lock
 * belongs to the open File, so the caller must keep that open until PublishDraft is done.
 * PublishDraft goes from link to rename to copying as the file system allows less.
 * RemoveAbandonedDrafts takes the same lock without waiting, and LockNewDraft handles the moment
 * when it gets there between a draft's making and its locking.
 */
#include "platform/files/drafts.h"

#include <dirent.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <memory>

#include "platform/base/status.h"

namespace lumivane {
namespace {

// Bounds the search when names keep being taken.
constexpr int kMaxDraftNames = 100;

// Process, nanoseconds and serial number, as in "4210-53817-0". The serial number keeps threads of
// one process apart even when they read the same time.
std::string NextDraftEnding() {
  static constinit std::atomic<uint32_t> serial{0};
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return std::to_string(getpid()) + '-' + std::to_string(now.tv_nsec) + '-' +
         std::to_string(serial++);
}

// Inode numbers are unique only within one device, so both must agree.
bool IsSameFile(const struct stat& one, const struct stat& other) {
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// A remover may have locked the new file before us, and even removed it already. EAGAIN then.
bool LockNewDraft(const File& draft) {
  if (flock(draft.Descriptor(), LOCK_EX | LOCK_NB) != 0) {
    // Where the file system has no locks, no remover can tell a draft's writer is gone either.
    return errno != EWOULDBLOCK;
  }
  // No links left means that a remover took the lock first, unlinked the file and let go. Writing
  // on would fill a file without a name.
  struct stat status {};
  if (fstat(draft.Descriptor(), &status) == 0 && status.st_nlink > 0) return true;
  errno = EAGAIN;
  return false;
}

// Errors of link(2) that mean that the file system makes no links.
bool LinksAreUnsupported(int error) {
  return error == EPERM || error == EMLINK || error == EOPNOTSUPP || error == ENOSYS;
}

// O_EXCL keeps this from writing into another's file. A copy that fails is unlinked again, so an
// error leaves no partial file under the final name.
void CopyIntoNewFile(const File& draft, const std::string& path) {
  const File placed =
      File::Open(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, draft.Status().st_mode & 0777);
  try {
    placed.CopyFrom(draft);
    placed.Sync();
  } catch (...) {
    unlink(path.c_str());
    throw;
  }
}

}  // namespace

File CreateDraftNamed(const std::string& path, mode_t mode) {
  File draft = File::TryOpen(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, mode);
  // The draft is closed on return, and File's destructor keeps errno for the caller.
  if (draft.IsOpen() && !LockNewDraft(draft)) return {};
  return draft;
}

File CreateDraft(const std::string& folder, std::string_view prefix, mode_t mode,
                 std::string& path) {
  for (int tried = 0; tried < kMaxDraftNames; ++tried) {
    std::string name = folder + '/';
    name.append(prefix).append(NextDraftEnding());
    File draft = CreateDraftNamed(name, mode);
    if (draft.IsOpen()) {
      path = std::move(name);
      return draft;
    }
    // Another name helps only when this one was taken or a remover got hold of the file. On Linux
    // EWOULDBLOCK is EAGAIN, so both refusals of LockNewDraft lead to another try.
    if (errno != EEXIST && errno != EAGAIN) break;
  }
  return {};
}

void PublishDraft(const File& draft, const std::string& draftPath, const std::string& path) {
  // Before the new name exists, so that the name does not reach the disk ahead of the contents.
  draft.Sync();
  if (link(draftPath.c_str(), path.c_str()) != 0) {
    Require(errno != EEXIST, kCMFileExists);
    Require(LinksAreUnsupported(errno), StatusFromErrno(errno));
    if (renameat2(AT_FDCWD, draftPath.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
      // The rename has moved the draft's own name, so there is none left to drop.
      return;
    }
    Require(errno == EINVAL || errno == ENOSYS, StatusFromErrno(errno));
    CopyIntoNewFile(draft, path);
  }
  unlink(draftPath.c_str());
}

bool IsAbandonedDraft(const File& file) {
  struct stat status {};
  return flock(file.Descriptor(), LOCK_EX | LOCK_NB) == 0 &&
         fstat(file.Descriptor(), &status) == 0 && status.st_nlink > 0;
}

void RemoveAbandonedDrafts(const std::string& folder, std::string_view prefix) noexcept {
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(folder.c_str()), closedir);
  if (!listing) return;
  // Names are looked up in the folder that was opened, even if its path comes to mean another one
  // during the walk.
  const int at = dirfd(listing.get());
  while (const dirent* entry = readdir(listing.get())) {
    const std::string_view name = entry->d_name;
    struct stat named {};
    if (!name.starts_with(prefix) || fstatat(at, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(named.st_mode) || named.st_uid != geteuid()) {
      continue;
    }
    // The item may have been replaced since it was examined: O_NOFOLLOW refuses a link, O_NONBLOCK
    // keeps a pipe from holding up the call, and the comparison below rejects a different file.
    const File draft(openat(at, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat opened {};
    if (!draft.IsOpen() || fstat(draft.Descriptor(), &opened) != 0 || !IsSameFile(opened, named) ||
        !IsAbandonedDraft(draft)) {
      continue;
    }
    // Only the folder's writers can have put another file under the name meanwhile.
    if (fstatat(at, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && IsSameFile(opened, named)) {
      unlinkat(at, entry->d_name, 0);
    }
  }
}

}  // namespace lumivane
