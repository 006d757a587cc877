// Curves that a tag stores as samples at equal steps.
#pragma once

#include <algorithm>
#include <span>

#include "cmm/core/tags/curve_block.h"

namespace lumivane::cmm {

// The largest sample becomes exactly kCurveOne.
constexpr int32_t WidenSample(uint16_t sample) { return (sample * 512 + (sample >> 7) + 1) >> 1; }
constexpr int32_t WidenSample(uint8_t sample) {
  return static_cast<int32_t>((sample * int64_t{0x101010100} + 0x8000) >> 16);
}

// Interpolates between two or more samples. It remembers the last segment, since inputs come in
// order and finding a segment's start costs a division.
template <class Sample, int32_t (*Widen)(Sample) = WidenSample>
class SampledCurve {
 public:
  explicit SampledCurve(std::span<const Sample> samples)
      : samples_(samples), segments_(std::ssize(samples) - 1) {}

  // Input and result run from 0 to kCurveOne.
  int32_t ApplyLut(int64_t input) {
    if (const int64_t index = segments_ * input / kCurveOne; index != index_) Enter(index);
    const int64_t gain = (rise_ * (input - start_) * segments_ + kCurveOne / 2) / kCurveOne;
    return static_cast<int32_t>(std::clamp<int64_t>(low_ + gain, 0, kCurveOne));
  }

  void Fill(CMMCurveEntries& entries) {
    for (int32_t i = 0; i < kCurveEntries; ++i) entries[i] = ApplyLut(int64_t{i} * kCurveStep);
  }

 private:
  void Enter(int64_t index) {
    index_ = index;
    start_ = index * kCurveOne / segments_;
    low_ = Widen(samples_[index]);
    rise_ = index < segments_ ? Widen(samples_[index + 1]) - low_ : 0;
  }

  std::span<const Sample> samples_;
  int64_t segments_;
  int64_t index_ = -1;
  int64_t start_ = 0;
  int64_t low_ = 0;
  int64_t rise_ = 0;
};

}  // namespace lumivane::cmm
