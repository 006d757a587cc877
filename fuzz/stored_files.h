// The files that the library keeps in the private world, for their targets and the making of seeds.
#pragma once

#include <filesystem>

#include "lumivane/lumivane.h"
#include "tests/support/sandbox.h"

namespace lumivane::fuzz {

inline constexpr uint32_t kSeedDeviceID = 7;

// Has the library write its profile cache, and answers the file.
inline std::filesystem::path MakeCacheFile() {
  uint32_t count = 0;
  CMIterateLumivaneFolder(nullptr, nullptr, &count, nullptr);
  for (const auto& entry : std::filesystem::directory_iterator(test::Root() / "caches")) {
    if (entry.is_regular_file()) return entry;
  }
  std::abort();
}

// The current user's device database.
inline std::filesystem::path PreferencesFile() {
  return test::Root() / "preferences/user/Global.json";
}

}  // namespace lumivane::fuzz
