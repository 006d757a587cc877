/*
 * Turns POSIX file calls into ones that own their descriptor, repeat after signals and throw a
 * status. TryOpen is the exception, reporting through errno, and Open is built on it. Reads and
 * writes carry their own offsets, so the descriptor's file position plays no part. Two kinds of
 * lock are used: Lock takes flock for the whole life of a File, and LockAsWriter takes an open
 * file description lock that can be given up earlier. On Linux local file systems these do not see
 * each other, so those who must exclude each other have to use the same kind.
 */
#include "platform/files/file.h"

#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/base/status.h"

namespace lumivane {
namespace {

constexpr size_t kCopyBlockSize = 64 * 1024;

// For calls that answer a negative number and set errno. A signal handler that interrupts one is
// no failure.
template <class Call>
auto RetryInterrupted(Call call) {
  auto result = call();
  while (result < 0 && errno == EINTR) result = call();
  return result;
}

bool HasNoLocks(int error) { return error == ENOTSUP || error == ENOLCK || error == EHOSTUNREACH; }

// The whole of the file, however long it grows.
struct flock WholeFile(short type) {
  // The zeroed start and length matter: a length of 0 reaches to the end of the file, wherever
  // that moves. The F_OFD commands also require l_pid to be 0.
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  return range;
}

}  // namespace

CMStatus StatusFromErrno(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return kCMFileNotFound;
    case EEXIST:
    case ENOTEMPTY:
      return kCMFileExists;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
      return kCMAccessRefused;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kCMDiskFull;
    case ENAMETOOLONG:
    case ELOOP:
      return kCMBadFileName;
    case EBADF:
    case EISDIR:
    case ENXIO:
    case EMFILE:
    case ENFILE:
      return kCMCannotOpenFile;
    case ENOMEM:
      return kCMOutOfMemory;
    default:
      return kCMIOFailure;
  }
}

void CheckSystemCall(long result) {
  if (result < 0) Fail(StatusFromErrno(errno));
}

// The old descriptor ends up in `taken` and is closed on return. Assigning a file to itself takes
// the descriptor out and puts it back, so it stays open.
File& File::operator=(File&& other) noexcept {
  File taken(std::move(other));
  std::swap(descriptor_, taken.descriptor_);
  return *this;
}

// close may change errno, which callers of TryOpen and CreateDraft read after local Files have
// gone.
File::~File() {
  const int error = errno;
  if (IsOpen()) close(descriptor_);
  errno = error;
}

File File::Open(const std::string& path, int flags, mode_t mode) {
  File file = TryOpen(path, flags, mode);
  // A file that is not open holds -1, so this throws for the errno that TryOpen left.
  CheckSystemCall(file.descriptor_);
  return file;
}

File File::TryOpen(const std::string& path, int flags, mode_t mode) {
  // Without O_NONBLOCK, which means nothing to a regular file, opening a pipe waits for its peer.
  File file(RetryInterrupted(
      [&] { return open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, mode); }));
  // The opened file is examined rather than the path, which could lead elsewhere by then.
  struct stat status {};
  if (!file.IsOpen() || fstat(file.descriptor_, &status) < 0) return {};
  if (S_ISREG(status.st_mode)) return file;
  errno = S_ISDIR(status.st_mode) ? EISDIR : ENXIO;
  return {};
}

File File::CreateUnique(std::string& pattern) {
  // mkostemp writes the chosen name into the caller's string, and fails with EINVAL if that does
  // not end in six X.
  File file(mkostemp(pattern.data(), O_CLOEXEC));
  CheckSystemCall(file.descriptor_);
  return file;
}

struct stat File::Status() const {
  struct stat status {};
  CheckSystemCall(fstat(descriptor_, &status));
  return status;
}

bool File::IsOwn() const { return Status().st_uid == geteuid(); }

size_t File::ReadAt(uint64_t offset, std::span<uint8_t> bytes) const {
  size_t done = 0;
  // pread may give less than was asked before the end, so only a count of 0 ends the loop early.
  // Asking for 100 bytes at 50 in a file of 120 gets 70, then 0, and answers 70.
  while (done < bytes.size()) {
    const ssize_t count = RetryInterrupted([&] {
      return pread(descriptor_, &bytes[done], bytes.size() - done,
                   static_cast<off_t>(offset + done));
    });
    CheckSystemCall(count);
    if (count == 0) break;
    done += static_cast<size_t>(count);
  }
  return done;
}

void File::WriteAt(uint64_t offset, ByteView bytes) const {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t count = RetryInterrupted([&] {
      return pwrite(descriptor_, &bytes[done], bytes.size() - done,
                    static_cast<off_t>(offset + done));
    });
    CheckSystemCall(count);
    // A write without progress would otherwise repeat for ever.
    Require(count > 0, kCMDiskFull);
    done += static_cast<size_t>(count);
  }
}

// Cuts the file off, or extends it with zeros.
void File::Resize(uint64_t size) const {
  CheckSystemCall(
      RetryInterrupted([&] { return ftruncate(descriptor_, static_cast<off_t>(size)); }));
}

void File::CopyFrom(const File& source, uint64_t from, uint64_t to) const {
  Bytes block(kCopyBlockSize);
  uint64_t done = 0;
  while (const size_t count = source.ReadAt(from + done, block)) {
    WriteAt(to + done, ByteView(block).first(count));
    done += count;
  }
  // Removes what the old contents had beyond the copy. With 100 bytes in the source, `from` 20 and
  // `to` 10, 80 bytes are copied and the file ends at 90.
  Resize(to + done);
}

void File::Sync() const {
  // EINVAL: the file system has nothing of the kind.
  if (RetryInterrupted([&] { return fsync(descriptor_); }) < 0 && errno != EINVAL) {
    Fail(StatusFromErrno(errno));
  }
}

bool File::Lock() const {
  if (RetryInterrupted([&] { return flock(descriptor_, LOCK_EX); }) == 0) return true;
  Require(HasNoLocks(errno), StatusFromErrno(errno));
  return false;
}

bool File::LockAsWriter(std::chrono::milliseconds patience) const {
  // Not F_OFD_SETLKW: once the writer is done, a reader could take the lock before the kernel
  // gives it to us, and we would wait for the reader.
  constexpr auto kLongestPause = std::chrono::milliseconds(20);
  // A steady clock, so that setting the system's time neither shortens nor prolongs the wait.
  const auto deadline = std::chrono::steady_clock::now() + patience;
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    struct flock lock = WholeFile(F_WRLCK);
    if (RetryInterrupted([&] { return fcntl(descriptor_, F_OFD_SETLK, &lock); }) == 0) return true;
    if (errno != EAGAIN && errno != EACCES) {
      Require(HasNoLocks(errno), StatusFromErrno(errno));
      return false;
    }
    // The kernel overwrites this with a lock that stands in the way, or sets only its type to
    // F_UNLCK when none does any more. In that case the lock is tried again at once.
    struct flock holder = WholeFile(F_WRLCK);
    CheckSystemCall(RetryInterrupted([&] { return fcntl(descriptor_, F_OFD_GETLK, &holder); }));
    if (holder.l_type == F_UNLCK) continue;
    // Only a process that may write the file holds a writer's lock; anyone who reads it, a
    // reader's.
    Require(holder.l_type == F_WRLCK, kCMAccessRefused);
    // One who may write the file, but need not be the user, may hold it as long as they like.
    Require(std::chrono::steady_clock::now() < deadline, kCMAccessRefused);
    std::this_thread::sleep_for(pause);
    // The pauses are 1, 2, 4, 8, 16 and then 20 milliseconds, so a short write is noticed soon and
    // a long one costs little.
    pause = std::min(2 * pause, kLongestPause);
  }
}

void File::UnlockAsWriter() const noexcept {
  struct flock lock = WholeFile(F_UNLCK);
  fcntl(descriptor_, F_OFD_SETLK, &lock);
}

void File::Close() {
  // The member becomes -1 before the result is checked, so the destructor does not close the same
  // number again when this throws; by then it could belong to another file. Linux frees the
  // descriptor even when close is interrupted, hence no retry.
  if (IsOpen()) CheckSystemCall(close(std::exchange(descriptor_, -1)));
}

File LockFile(const std::string& path) {
  File file = File::TryOpen(path, O_RDWR | O_CREAT | O_NOFOLLOW, kPrivateFileMode);
  CheckSystemCall(file.Descriptor());
  // Ownership comes before the wait, so a stranger's lock file is refused at once, whoever holds
  // it.
  Require(file.IsOwn(), kCMAccessRefused);
  if ((file.Status().st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    CheckSystemCall(fchmod(file.Descriptor(), kPrivateFileMode));
  }
  // Where the file system has no locks, the file is returned open but not locked.
  file.Lock();
  return file;
}

std::optional<Bytes> ReadWholeFile(const std::string& path, size_t limit) {
  const File file = File::TryOpen(path, O_RDONLY);
  if (!file.IsOpen()) return std::nullopt;
  try {
    const uint64_t size = file.Size();
    // Tested before memory is set aside for the contents.
    if (size > limit) return std::nullopt;
    Bytes bytes(size);
    // The file may have shrunk since its size was taken, and then the bytes end where the reading
    // did. What was added since is left out.
    bytes.resize(file.ReadAt(0, bytes));
    return bytes;
  } catch (const StatusError&) {
    return std::nullopt;
  }
}

}  // namespace lumivane
