/*
 * Reads and changes what a folder's entries say about files, one system call or two at a time,
 * with no state kept between calls. Failures go through StatusFromErrno, except where a missing
 * record or an unreadable folder simply counts as empty. FindInCatalog describes an alias itself,
 * while IsFolder and the attribute calls look at what it leads to. RemoveItem and RenameItem act
 * on the main file first and on its ResourceForkPath side file after that, so a refused change
 * leaves the side file where it was.
 */
#include "platform/files/catalog.h"

#include <dirent.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "platform/base/big_endian_reader.h"
#include "platform/base/status.h"
#include "platform/files/file.h"
#include "platform/files/path.h"

namespace lumivane {
namespace {

// Type, creator and flags, big-endian.
constexpr char kInformationAttribute[] = "user.lumivane.information";
// Two codes of four bytes and two bytes of flags: 4 + 4 + 2.
constexpr size_t kInformationSize = 10;

// st_blocks counts units of this size, whatever block size the file system itself uses.
constexpr uint64_t kStatBlockSize = 512;

struct FolderCloser {
  void operator()(DIR* folder) const { closedir(folder); }
};

}  // namespace

FileInformation ReadFileInformation(const std::string& path) {
  std::array<uint8_t, kInformationSize> bytes{};
  // A longer attribute fails with ERANGE and a shorter one gives a smaller count, so a record of
  // any other size reads as all zero.
  if (getxattr(path.c_str(), kInformationAttribute, bytes.data(), bytes.size()) !=
      std::ssize(bytes)) {
    return {};
  }
  BigEndianReader reader(bytes);
  // Braces evaluate their items from left to right, so the three reads keep the order in which
  // WriteFileInformation stores them.
  return {reader.U32(), reader.U32(), reader.U16()};
}

void WriteFileInformation(const std::string& path, const FileInformation& information) {
  std::array<uint8_t, kInformationSize> bytes{};
  StoreBigEndian(&bytes[0], information.type);
  StoreBigEndian(&bytes[sizeof(CMFourCC)], information.creator);
  StoreBigEndian(&bytes[2 * sizeof(CMFourCC)], information.flags);
  if (setxattr(path.c_str(), kInformationAttribute, bytes.data(), bytes.size(), 0) < 0) {
    // File systems refuse attributes in many ways; only a missing file is worth a failure.
    Require(StatusFromErrno(errno) != kCMFileNotFound, kCMFileNotFound);
  }
}

std::optional<CatalogEntry> FindInCatalog(const std::string& path) {
  struct stat status {};
  // lstat, so an alias whose target is gone is still found.
  if (lstat(path.c_str(), &status) < 0) {
    const CMStatus failure = StatusFromErrno(errno);
    Require(failure == kCMFileNotFound, failure);
    return std::nullopt;
  }
  CatalogEntry entry;
  entry.isFolder = S_ISDIR(status.st_mode);
  entry.isAlias = S_ISLNK(status.st_mode);
  entry.modified = static_cast<uint32_t>(status.st_mtime);
  if (S_ISREG(status.st_mode)) {
    entry.size = static_cast<uint64_t>(status.st_size);
    // Sparse, compressed and very small files hold more than their blocks.
    entry.allocatedSize =
        std::max(entry.size, static_cast<uint64_t>(status.st_blocks) * kStatBlockSize);
  }
  return entry;
}

bool IsFolder(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::vector<std::string> ListFolder(const std::string& path) {
  const std::unique_ptr<DIR, FolderCloser> folder(opendir(path.c_str()));
  if (!folder) Fail(StatusFromErrno(errno));
  std::vector<std::string> names;
  while (true) {
    // readdir answers null both at the end and on a failure, and leaves errno alone at the end.
    // Cleared before each call, errno tells the two apart after the loop.
    errno = 0;
    const dirent* item = readdir(folder.get());
    if (item == nullptr) break;
    const std::string_view name = item->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  Require(errno == 0, StatusFromErrno(errno));
  std::ranges::sort(names);
  return names;
}

void VisitFolder(const std::string& path, size_t limit,
                 const std::function<bool(std::string_view name)>& visit) {
  const std::unique_ptr<DIR, FolderCloser> folder(opendir(path.c_str()));
  if (!folder) return;
  // The entries "." and ".." count towards the limit too, although they are not shown.
  for (size_t seen = 0; seen < limit; ++seen) {
    const dirent* item = readdir(folder.get());
    if (item == nullptr) return;
    const std::string_view name = item->d_name;
    if (name != "." && name != ".." && !visit(name)) return;
  }
}

// For example, "/a/b" has "/a/.b.lv-resources".
std::string ResourceForkPath(const std::string& path) {
  return JoinPath(FolderOfPath(path), ".").append(NameOfPath(path)).append(".lv-resources");
}

void RemoveItem(const std::string& path) {
  const std::string resources = ResourceForkPath(path);
  CheckSystemCall(std::remove(path.c_str()));
  // The result is ignored, since a file need not have a resource fork.
  unlink(resources.c_str());
}

void RenameItem(const std::string& from, const std::string& to) {
  const std::string oldResources = ResourceForkPath(from);
  const std::string newResources = ResourceForkPath(to);
  // The kernel tests for the new name and renames in one step, so a file that appears meanwhile is
  // not replaced.
  int result = renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
  if (result < 0 && errno == EINVAL) {  // The file system cannot make the test itself.
    Require(!FindInCatalog(to), kCMFileExists);
    result = std::rename(from.c_str(), to.c_str());
  }
  CheckSystemCall(result);
  // A file without a resource fork makes this fail, which is no failure of the whole. A side file
  // already under the new name is replaced, as its own file is not there.
  std::rename(oldResources.c_str(), newResources.c_str());
}

}  // namespace lumivane
