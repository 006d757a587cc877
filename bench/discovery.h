// Listing the installed profiles.
#pragma once

#include <cstdint>

#include "bench/worlds.h"

namespace lumivane::bench {

// The user's profiles folder, with `count` profiles of which a tenth are printers.
class ProfileFolder {
 public:
  explicit ProfileFolder(uint32_t count);

  // Makes the next listing a first one.
  static void ForgetCache();
  // Throws if it misses a profile.
  void List() const;
  // Lists them, and answers how many of the folder's files were opened for that.
  uint32_t ProfilesOpenedByListing() const;

 private:
  Path path_;
  uint32_t count_;
};

}  // namespace lumivane::bench
