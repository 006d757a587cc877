// The planes of a float bitmap. Positions are in floats.
//
// Values travel as they are, unless they are premultiplied. Runs are found by comparing them as
// numbers, so a NaN joins none.
#pragma once

#include <concepts>
#include <cstddef>

#include "cmm/core/runtime/samples.h"
#include "cmm/pixels/layouts/float_layout.h"

namespace lumivane::cmm {

class CMMFloatBitNChanData {
 public:
  template <class Buffer>
  static constexpr bool kServes = std::same_as<Buffer, CMMFloatBits>;

  // Keeps a pointer into `bitmap`.
  explicit CMMFloatBitNChanData(const CMFloatBitmap& bitmap)
      : planes_(bitmap.buffers),
        channels_(ColorPlanes(bitmap)),
        alpha_(IsPremultiplied(bitmap) ? planes_[channels_] : nullptr) {}

  uint32_t Channels() const { return channels_; }

  // A pixel is too large to carry about, so its position stands for it.
  static ptrdiff_t Read(ptrdiff_t at) { return at; }

  bool Same(ptrdiff_t a, ptrdiff_t b) const {
    for (uint32_t i = 0; i < channels_; ++i) {
      if (planes_[i][a] != planes_[i][b]) return false;
    }
    return alpha_ == nullptr || alpha_[a] == alpha_[b];
  }

  template <class Buffer>
  void Expand(ptrdiff_t at, float* entry) const {
    for (uint32_t i = 0; i < channels_; ++i) entry[i] = planes_[i][at];
    if (alpha_ == nullptr) return;
    const float alpha = alpha_[at];
    for (uint32_t i = 0; i < channels_; ++i) entry[i] = alpha > 0 ? entry[i] / alpha : 0;
  }

  template <class Buffer>
  static const float* Reduce(const float* entry) {
    return entry;
  }

  void Write(ptrdiff_t at, const float* entry) const {
    for (uint32_t i = 0; i < channels_; ++i) {
      planes_[i][at] = alpha_ == nullptr ? entry[i] : entry[i] * alpha_[at];
    }
  }

 private:
  float* const* planes_;
  uint32_t channels_;
  const float* alpha_;  // null unless the colours are premultiplied
};

}  // namespace lumivane::cmm
