// A world whose profile folders hold only what the test installs.
#pragma once

#include <unistd.h>

#include "tests/support/device_world.h"

namespace lumivane::test {

class ProfileWorld : public DeviceWorld {
 protected:
  ProfileWorld() {
    fs::create_directories(root_ / "system");
    fs::create_directories(folder_);
  }

  static icc::ProfileBuilder Described(std::string_view description) {
    return WideProfile().Describe(description);
  }

  // The file is named after the description.
  fs::path Add(const std::string& description) const {
    return Save(folder_ / (description + ".icc"), Described(description));
  }

  const fs::path folder_ = root_ / "user/Lumivane/Profiles";
  const fs::path cache_ = root_ / "caches" / ("org.lumivane.profiles." + std::to_string(geteuid()));
  const fs::path lock_ = root_ / "tmp" / ("lv_cache_lock_" + std::to_string(geteuid()));
};

}  // namespace lumivane::test
