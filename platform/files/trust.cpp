/*
 * Judges by owner and write bits whether others could change an item. TrustedPath resolves links
 * with RealPath, then has IsTrustedItem examine the result and its folders upwards. IsInside
 * decides where that walk ends, and one failed step refuses the whole path.
 */
#include "platform/files/trust.h"

#include <sys/auxv.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/base/status.h"
#include "platform/files/path.h"

namespace lumivane {
namespace {

// Lack of memory is thrown, so that it is never taken for an item that cannot be trusted.
std::optional<std::string> RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  if (path.empty() || realpath(path.c_str(), resolved) == nullptr) {
    Require(errno != ENOMEM, kCMOutOfMemory);
    return std::nullopt;
  }
  return resolved;
}

// lstat sees a link itself, and Linux gives links mode 0777, so one put into the resolved path
// later is refused.
bool IsTrustedItem(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 && IsTrustedStatus(status);
}

// The added slash keeps /a/bc out of /a/b.
bool IsInside(const std::string& path, const std::string& folder) {
  return path == folder || folder == "/" || path.starts_with(folder + '/');
}

}  // namespace

bool IsPrivileged() {
  return getauxval(AT_SECURE) != 0 || getuid() != geteuid() || getgid() != getegid();
}

bool IsWritableOnlyBy(const struct stat& status, uid_t user) {
  return status.st_uid == user && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool IsTrustedStatus(const struct stat& status) {
  return IsWritableOnlyBy(status, 0) || IsWritableOnlyBy(status, geteuid());
}

std::optional<std::string> TrustedPath(const std::string& item, const std::string& top) {
  std::optional<std::string> path = RealPath(item);
  if (!path) return std::nullopt;
  const std::optional<std::string> realTop = RealPath(top);
  // For /a/b/c below /a, the walk takes /a/b/c, /a/b and /a. A top that is missing or lies
  // elsewhere makes it go on to the root.
  const std::string last = realTop && IsInside(*path, *realTop) ? *realTop : "/";
  for (std::string step = *path;; step = FolderOfPath(step)) {
    if (!IsTrustedItem(step)) return std::nullopt;
    if (step == last) return path;
  }
}

}  // namespace lumivane
