// What the fuzz targets share. They ignore statuses: a finding is a crash, a hang, a leak, or a
// broken promise that a target checks with Insist.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "lumivane/lumivane.h"
#include "platform/base/bytes.h"
#include "platform/objects/ref.h"
#include "tests/support/profile_sets.h"

namespace lumivane::fuzz {

// Each target defines this. It runs in a private world.
void Fuzz(ByteView input);

inline void Insist(bool promise) {
  if (!promise) std::abort();
}

// Deals out an input's bytes as choices, and zeros when they run out.
class Choices {
 public:
  explicit Choices(ByteView bytes) : bytes_(bytes) {}

  uint8_t Byte();
  uint16_t Word() { return Byte() << 8 | Byte(); }
  uint32_t Below(uint32_t limit) { return (limit > 256 ? Word() : Byte()) % limit; }
  bool Flag() { return Below(2) != 0; }
  void Fill(std::span<uint8_t> bytes);

  template <class Items>
  const auto& OneOf(const Items& items) {
    return items[Below(std::size(items))];
  }

 private:
  ByteView bytes_;
};

// A profile's identifier and reserved bytes mean nothing to its colours, so they steer the target.
Choices ChoicesInHeader(ByteView profile);

// Null when the bytes are refused.
Ref<CMProfile> Open(ByteView bytes);
// The same, with the header's size put right so that inputs of any length get past it.
Ref<CMProfile> OpenResized(ByteView bytes);

// Null when there is none.
Ref<CMColorWorldObject> MakeWorld(const std::vector<ConcatProfileSpec>& steps, uint32_t flags);

// A flatten procedure that appends to the Bytes at `refCon`.
CMCallbackStatus Collect(FlattenCommand command, int32_t* size, void* data, void* refCon);

}  // namespace lumivane::fuzz
