#pragma once

#include <cstdint>

namespace lumivane::cmm {

// A sample that is safe to index a table with. Samples arrive within range, so the test is a branch
// that is never taken: cheaper than a clamp that every sample has to pass through.
template <class Buffer>
uint32_t TableInput(int32_t sample) {
  if (static_cast<uint32_t>(sample) > Buffer::kOne) [[unlikely]] {
    return sample < 0 ? 0 : Buffer::kOne;
  }
  return static_cast<uint32_t>(sample);
}

}  // namespace lumivane::cmm
