#include "platform/files/alias.h"

#include <unistd.h>

#include <climits>

#include "platform/base/status.h"
#include "platform/files/file.h"
#include "platform/files/path.h"

namespace lumivane {
namespace {

// The host's own limit.
constexpr int kMaxAliasChain = 40;

// In a folder like /tmp anyone can lay a link in another user's way. The host declines to follow
// such a link, and following it by hand must not undo that.
bool IsPlanted(const std::string& path, const struct stat& link) {
  constexpr mode_t kOpenToAll = S_ISVTX | S_IWOTH;
  struct stat folder {};
  CheckSystemCall(stat(FolderOfPath(path).c_str(), &folder));
  return (folder.st_mode & kOpenToAll) == kOpenToAll && link.st_uid != geteuid() &&
         link.st_uid != folder.st_uid;
}

}  // namespace

std::optional<std::string> ReadAlias(const std::string& path) {
  char target[PATH_MAX];
  const ssize_t length = readlink(path.c_str(), target, sizeof target);
  if (length <= 0) return std::nullopt;
  return std::string(target, static_cast<size_t>(length));
}

std::string FollowAliases(const std::string& path) {
  std::string current = path;
  for (int followed = 0; followed <= kMaxAliasChain; ++followed) {
    struct stat item {};
    if (lstat(current.c_str(), &item) < 0 || !S_ISLNK(item.st_mode)) return current;
    Require(!IsPlanted(current, item), kCMAccessRefused);
    std::optional<std::string> target = ReadAlias(current);
    if (!target) return current;
    while (target->size() > 1 && target->ends_with('/')) target->pop_back();
    current = target->starts_with('/') ? *target : JoinPath(FolderOfPath(current), *target);
  }
  Fail(kCMBadFileName);
}

void MakeAlias(const std::string& path, const std::string& target) {
  CheckSystemCall(symlink(target.c_str(), path.c_str()));
}

}  // namespace lumivane
