// The user's profile cache and its lock. Both have names that others can guess, so neither is used
// through a symbolic link, or if it is somebody else's.
#pragma once

#include <vector>

#include "manager/discovery/cache_record.h"
#include "platform/files/file.h"

namespace lumivane {

struct ProfileCache {
  uint32_t seed;
  uint32_t language;  // Of the descriptions. The format has no room for it: it is an attribute.
  std::vector<ProfileCacheRecord> records;
};

// Waits for the lock. Without one the file is not open, and the worst is some work done twice.
File LockProfileCache();

// Nothing when the cache is missing, damaged, of another version or not to be trusted.
std::optional<ProfileCache> ReadProfileCache();

// Replaces the cache whole. Throws kCMCannotOpenFile or kCMShortWrite, and leaves the old one.
void WriteProfileCache(const ProfileCache& cache);

}  // namespace lumivane
