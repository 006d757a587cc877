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

}  // namespace

std::optional<std::string> ReadAlias(const std::string& path) {
  char target[PATH_MAX];
  const ssize_t length = readlink(path.c_str(), target, sizeof target);
  if (length <= 0) return std::nullopt;
  return std::string(target, static_cast<size_t>(length));
}

bool IsAlias(const std::string& path) { return ReadAlias(path).has_value(); }

std::string FollowAliases(const std::string& path) {
  std::string current = path;
  for (int followed = 0; followed <= kMaxAliasChain; ++followed) {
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
