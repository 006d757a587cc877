#include "platform/files/fork.h"

#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>

#include "platform/base/fork_handlers.h"
#include "platform/base/immortal.h"
#include "platform/base/status.h"
#include "platform/files/catalog.h"
#include "platform/files/file_spec.h"

namespace lumivane {
namespace {

struct OpenForks {
  std::mutex mutex;
  std::map<FileRef, std::shared_ptr<Fork>> forks;
};

OpenForks& Table();

constexpr ForkHandlers kForkHandlers =
    LockedAcrossForks([] { Table().mutex.lock(); }, [] { Table().mutex.unlock(); });

OpenForks& Table() {
  static Immortal<OpenForks> table;
  HandleForks(ForkStage::kOpenForks, kForkHandlers);
  return *table;
}

}  // namespace

Fork::Fork(const FSSpec& spec, ForkKind kind, ForkPermission permission) : spec_(spec) {
  Require(permission <= kReadWritePermission, kCMBadParameter);
  const std::string path = PathOfSpec(spec);
  const std::optional<CatalogEntry> entry = FindInCatalog(path);
  if (!entry) Fail(kCMFileNotFound);
  if (entry->isAlias) return;

  const bool mayWrite = faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
  writable_ = permission == kAnyPermission ? mayWrite : permission != kReadPermission;
  Require(mayWrite || !writable_, kCMAccessRefused);
  const int flags = (writable_ ? O_RDWR : O_RDONLY) | O_NOFOLLOW;
  if (kind == ForkKind::kData) {
    file_ = File::Open(path, flags);
    return;
  }
  // The side file is as private as the file.
  const mode_t mode = File::Open(path, O_RDONLY).Status().st_mode & kDefaultFileMode;
  const std::string sidePath = ResourceForkPath(path);
  file_ = File::TryOpen(sidePath, flags | (writable_ ? O_CREAT : 0), mode);
  const bool neverWritten = !writable_ && (errno == ENOENT || errno == ENAMETOOLONG);
  Require(file_.IsOpen() || neverWritten, StatusFromErrno(errno));
}

uint64_t Fork::Size() const { return file_.IsOpen() ? file_.Size() : 0; }

void Fork::Resize(uint64_t size) {
  Require(writable_, kCMAccessRefused);
  file_.Resize(size);
  position_ = std::min(position_, size);
}

void Fork::Seek(PositionMode mode, int64_t offset) {
  if (mode == kStayInPlace) return;
  const uint64_t size = Size();
  const uint64_t origin = mode == kFromStart ? 0 : mode == kFromEnd ? size : position_;
  const int64_t wanted = static_cast<int64_t>(origin) + offset;
  Require(wanted >= 0, kCMBadParameter);
  position_ = std::min(static_cast<uint64_t>(wanted), size);
  Require(position_ == static_cast<uint64_t>(wanted), kCMEndOfData);
}

size_t Fork::Read(std::span<uint8_t> bytes) {
  const size_t count = file_.IsOpen() ? file_.ReadAt(position_, bytes) : 0;
  position_ += count;
  return count;
}

void Fork::Write(ByteView bytes) {
  Require(writable_, kCMAccessRefused);
  file_.WriteAt(position_, bytes);
  position_ += bytes.size();
}

void Fork::Flush() const {
  if (writable_) file_.Sync();
}

FileRef OpenFork(const FSSpec& spec, ForkKind kind, ForkPermission permission) {
  auto fork = std::make_shared<Fork>(spec, kind, permission);
  OpenForks& table = Table();
  const std::scoped_lock lock(table.mutex);
  Require(table.forks.size() < INT16_MAX, kCMCannotOpenFile);
  FileRef reference = 1;
  while (table.forks.contains(reference)) ++reference;
  table.forks.emplace(reference, std::move(fork));
  return reference;
}

std::shared_ptr<Fork> FindFork(FileRef reference) {
  OpenForks& table = Table();
  const std::scoped_lock lock(table.mutex);
  const auto found = table.forks.find(reference);
  Require(found != table.forks.end(), kCMCannotOpenFile);
  return found->second;
}

void CloseFork(FileRef reference) {
  const std::shared_ptr<Fork> fork = FindFork(reference);
  {
    const std::scoped_lock lock(Table().mutex);
    Table().forks.erase(reference);
  }
  fork->Flush();
}

}  // namespace lumivane
