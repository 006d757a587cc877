// Open files, their locks, and the statuses that stand for the host's errors.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "platform/base/bytes.h"

namespace lumivane {

// Less the process's umask.
inline constexpr mode_t kDefaultFileMode = 0666;
inline constexpr mode_t kPublicFileMode = 0644;
// How long one who writes a file in place waits for another to finish: far longer than writing
// the largest profile takes.
inline constexpr std::chrono::milliseconds kWritersPatience{10'000};
inline constexpr mode_t kPrivateFileMode = 0600;

CMStatus StatusFromErrno(int error);

// Throws the status for errno when a system call has answered a negative number.
void CheckSystemCall(long result);

// Owns a file descriptor. Failures throw the status for their errno.
class File {
 public:
  File() = default;
  explicit File(int descriptor) : descriptor_(descriptor) {}
  File(File&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
  File& operator=(File&& other) noexcept;
  ~File();

  // `flags` are those of open(2). Only regular files open, so that no pipe or device can block the
  // caller; the descriptor is not inherited by programs.
  static File Open(const std::string& path, int flags, mode_t mode = kDefaultFileMode);
  // The same, but a failure gives a file that is not open, and leaves the reason in errno.
  static File TryOpen(const std::string& path, int flags, mode_t mode = kDefaultFileMode);
  // Replaces the six X that end `pattern`, and makes that file, for its owner alone.
  static File CreateUnique(std::string& pattern);

  bool IsOpen() const { return descriptor_ >= 0; }
  int Descriptor() const { return descriptor_; }

  struct stat Status() const;
  uint64_t Size() const { return static_cast<uint64_t>(Status().st_size); }
  // Whether the process's user owns the file. Others' files in shared folders are not to be
  // trusted.
  bool IsOwn() const;

  // Answers the count read, which is short only at the end of the file.
  size_t ReadAt(uint64_t offset, std::span<uint8_t> bytes) const;
  void WriteAt(uint64_t offset, ByteView bytes) const;
  void Resize(uint64_t size) const;
  // Makes the contents from `to` on equal to those of `source` from `from` on.
  void CopyFrom(const File& source, uint64_t from = 0, uint64_t to = 0) const;
  // Returns once the contents are on the disk.
  void Sync() const;

  // Waits for the exclusive lock, which lasts until the file is closed. Two Files exclude each
  // other even within one process. False where the file system has no locks.
  bool Lock() const;
  // The lock that those who write the file in place share, which needs the file open for writing,
  // so that a process that may only read it cannot hold it. It lasts until UnlockAsWriter or the
  // file's closing. The call waits while another writer holds it, for `patience` at most, and
  // throws kCMAccessRefused after that, or at once when a reader has locked the file against
  // writers. False where the file system has no locks.
  bool LockAsWriter(std::chrono::milliseconds patience = kWritersPatience) const;
  void UnlockAsWriter() const noexcept;

  // Unlike the destructor, reports a write that has failed late. The file is closed either way.
  void Close();

 private:
  int descriptor_ = -1;
};

// Makes the lock file if need be, never through a symbolic link, and waits for its lock. Whoever
// can open a lock file can hold its lock for ever, so it is for its owner alone: another user's is
// refused with kCMAccessRefused, and one of the user's that others may open is made private.
File LockFile(const std::string& path);

// Nothing when the file is missing, unreadable, not a regular file or larger than `limit`.
std::optional<Bytes> ReadWholeFile(const std::string& path, size_t limit);

}  // namespace lumivane
