// Aliases, which are symbolic links.
#pragma once

#include <optional>
#include <string>

namespace lumivane {

// The target as the alias holds it; nothing when `path` is no alias.
std::optional<std::string> ReadAlias(const std::string& path);

// The end of the chain of aliases that begins at `path`, whether or not anything is there: `path`
// itself when it is no alias. A loop, or a chain as long as one, throws kCMBadFileName; a
// stranger's alias in a folder that all users share throws kCMAccessRefused.
std::string FollowAliases(const std::string& path);

// A relative `target` is counted from the alias's folder.
void MakeAlias(const std::string& path, const std::string& target);

}  // namespace lumivane
