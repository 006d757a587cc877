// Aliases, which are symbolic links.
#pragma once

#include <string>

namespace lumivane {

bool IsAlias(const std::string& path);

// The end of the chain of aliases that begins at `path`, whether or not anything is there: `path`
// itself when it is no alias. A loop, or a chain as long as one, throws kCMBadFileName.
std::string FollowAliases(const std::string& path);

// A relative `target` is counted from the alias's folder.
void MakeAlias(const std::string& path, const std::string& target);

}  // namespace lumivane
