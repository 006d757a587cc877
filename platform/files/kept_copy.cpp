#include "platform/files/kept_copy.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/base/big_endian_reader.h"
#include "platform/base/big_endian_writer.h"
#include "platform/base/status.h"
#include "platform/files/drafts.h"
#include "platform/files/path.h"
#include "platform/folders/folders.h"

namespace lumivane {
namespace {

// A copy begins with a record of the file it was taken from; its mark is written last, once the
// contents that follow are whole.
constexpr CMFourCC kWholeMark = FourCC("kept");
constexpr uint64_t kRecordSize = 40;
// Each wait is for a writer of the user's own that has finished or gone.
constexpr int kMostWaits = 100;

// The birth time tells a file from a later one that got the same number; 0 where none is kept.
struct Identity {
  uint64_t device = 0;
  uint64_t inode = 0;
  uint64_t bornSeconds = 0;
  uint32_t bornNanoseconds = 0;

  bool operator==(const Identity&) const = default;
  bool IsSameNumber(const Identity& other) const {
    return device == other.device && inode == other.inode;
  }
};

struct Record {
  Identity identity;
  uint64_t size = 0;
  bool whole = false;
};

Identity IdentityOf(const File& file) {
  struct statx status {};
  CheckSystemCall(statx(file.Descriptor(), "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &status));
  Identity identity{makedev(status.stx_dev_major, status.stx_dev_minor), status.stx_ino};
  if ((status.stx_mask & STATX_BTIME) != 0) {
    identity.bornSeconds = static_cast<uint64_t>(status.stx_btime.tv_sec);
    identity.bornNanoseconds = status.stx_btime.tv_nsec;
  }
  return identity;
}

// Found by the numbers of the file, which is all that an opener knows of it.
std::string CopyName(uint64_t device, uint64_t inode) {
  return "kept-" + std::to_string(device) + '-' + std::to_string(inode);
}

void WriteRecord(const File& copy, const Record& record) {
  BigEndianWriter out;
  out.U32(record.whole ? kWholeMark : 0);
  out.Write(record.identity.device).Write(record.identity.inode);
  out.Write(record.identity.bornSeconds).U32(record.identity.bornNanoseconds);
  out.Write(record.size);
  copy.WriteAt(0, out.View());
}

std::optional<Record> ReadRecord(const File& copy) {
  Bytes bytes(kRecordSize);
  if (copy.ReadAt(0, bytes) != kRecordSize) return std::nullopt;
  BigEndianReader in(bytes, kCMIOFailure);
  Record record;
  record.whole = in.U32() == kWholeMark;
  record.identity.device = in.Read<uint64_t>();
  record.identity.inode = in.Read<uint64_t>();
  record.identity.bornSeconds = in.Read<uint64_t>();
  record.identity.bornNanoseconds = in.U32();
  record.size = in.Read<uint64_t>();
  record.whole = record.whole && copy.Size() - kRecordSize == record.size;
  return record;
}

void PutBack(const File& file, const File& copy) {
  file.CopyFrom(copy, kRecordSize);
  file.Sync();
}

// So that the copy's name outlasts a crash of the machine as well as the writes that follow.
void SyncFolder(const std::string& folder) {
  const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  fsync(descriptor);
  close(descriptor);
}

// Takes the copy's name. A copy already there is a writer's at work, which is waited for, or one
// whose writer has gone, whose contents `file` gets back first.
File TakeCopyName(const std::string& path, const File& file) {
  for (int waited = 0; waited < kMostWaits; ++waited) {
    File copy = CreateDraftNamed(path, kPrivateFileMode);
    if (copy.IsOpen()) return copy;
    if (errno == EAGAIN) continue;
    Require(errno == EEXIST, StatusFromErrno(errno));
    const File other = File::TryOpen(path, O_RDONLY | O_NOFOLLOW);
    if (!other.IsOpen()) continue;
    other.Lock();
    if (other.Status().st_nlink == 0) continue;
    const std::optional<Record> record = ReadRecord(other);
    if (record && record->whole && record->identity == IdentityOf(file)) PutBack(file, other);
    unlink(path.c_str());
  }
  Fail(kCMIOFailure);
}

// Until its mark is written, the copy says that `file` is untouched.
void KeepContents(const File& copy, const File& file, const std::string& folder) {
  Record record{IdentityOf(file)};
  WriteRecord(copy, record);
  copy.CopyFrom(file, 0, kRecordSize);
  record.size = copy.Size() - kRecordSize;
  WriteRecord(copy, record);
  copy.Sync();
  record.whole = true;
  WriteRecord(copy, record);
  copy.Sync();
  SyncFolder(folder);
}

// Copies are kept only of files that the user may write. Most files that are opened, others' in
// shared folders, are plainly not such, and need not be looked for.
bool MayBeWritable(const struct stat& status) {
  constexpr mode_t kWritableByOthers = S_IWGRP | S_IWOTH;
  return geteuid() == 0 || (status.st_mode & kWritableByOthers) != 0 ||
         (status.st_uid == geteuid() && (status.st_mode & S_IWUSR) != 0);
}

// Gives the writers' lock back when it ends, rather than when the file is closed.
class WritersLock {
 public:
  explicit WritersLock(const File& file) : file_(file) { file_.LockAsWriter(); }
  WritersLock(const WritersLock&) = delete;
  WritersLock& operator=(const WritersLock&) = delete;
  ~WritersLock() { file_.UnlockAsWriter(); }

 private:
  const File& file_;
};

}  // namespace

void WriteOverKeepingCopy(const File& file, const File& contents, const std::string& folder) {
  // Other users' writers keep their copies elsewhere, and would otherwise write at the same time.
  const WritersLock lock(file);
  const Identity identity = IdentityOf(file);
  const std::string path = JoinPath(folder, CopyName(identity.device, identity.inode));
  const File copy = TakeCopyName(path, file);
  try {
    KeepContents(copy, file, folder);
  } catch (...) {
    unlink(path.c_str());
    throw;
  }
  try {
    file.CopyFrom(contents);
    file.Sync();
  } catch (...) {
    // The old contents fit into the blocks that they had. Should even that fail, they wait.
    if (Guarded([&] { PutBack(file, copy); }) == kCMSuccess) unlink(path.c_str());
    throw;
  }
  unlink(path.c_str());
}

void RestoreInterruptedWriteOver(const std::string& path) noexcept {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || !MayBeWritable(status)) {
    return;
  }
  Guarded([&] {
    const std::string name = CopyName(status.st_dev, status.st_ino);
    for (const std::string& folder : TemporaryItemsFolders()) {
      // Mostly there is none, and looking costs a failed opening.
      const std::string copyPath = JoinPath(folder, name);
      const File copy = File::TryOpen(copyPath, O_RDONLY | O_NOFOLLOW);
      if (!copy.IsOpen() || !IsPrivateFolder(folder) || !copy.IsOwn() || !IsAbandonedDraft(copy)) {
        continue;
      }
      const std::optional<Record> record = ReadRecord(copy);
      if (record && record->whole) {
        const File file = File::TryOpen(path, O_RDWR);
        if (!file.IsOpen()) continue;
        const Identity identity = IdentityOf(file);
        // A link that leads elsewhere now: the copy waits for the file to be opened again.
        if (!identity.IsSameNumber(record->identity)) continue;
        // Otherwise the kept file is gone, and another has its number. No writers' lock: a writer
        // that holds it would wait for the copy, which is ours while it is open.
        if (identity == record->identity) PutBack(file, copy);
      }
      unlink(copyPath.c_str());
    }
  });
}

}  // namespace lumivane
