// The items of a look-up table: up to 15 samples of 16 bits in host byte order. Positions are in
// samples.
#pragma once

#include <cstddef>

#include "cmm/pixels/codecs/scaling.h"

namespace lumivane::cmm {

class CMM16BitTableData {
 public:
  CMM16BitTableData(uint16_t* samples, uint32_t channels)
      : samples_(samples), channels_(channels) {}

  static ptrdiff_t Read(ptrdiff_t at) { return at; }
  // Neighbours in a grid always differ, so runs are not worth looking for.
  static bool Same(ptrdiff_t, ptrdiff_t) { return false; }

  template <class Buffer>
  void Expand(ptrdiff_t at, int32_t* entry) const {
    for (uint32_t i = 0; i < channels_; ++i) entry[i] = ToChannel<16, CMMMaxBits>(samples_[at + i]);
  }

  template <class Buffer>
  static const int32_t* Reduce(const int32_t* entry) {
    return entry;
  }

  void Write(ptrdiff_t at, const int32_t* entry) const {
    for (uint32_t i = 0; i < channels_; ++i) samples_[at + i] = ToSample<16, CMMMaxBits>(entry[i]);
  }

 private:
  uint16_t* samples_;
  uint32_t channels_;
};

}  // namespace lumivane::cmm
