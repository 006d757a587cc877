// A curve at one sample.
#pragma once

#include <algorithm>

#include "cmm/core/runtime/samples.h"
#include "cmm/core/tags/curve_block.h"

namespace lumivane::cmm {

// Samples arrive within range; the limit keeps a stray one inside the table all the same.
template <class Buffer>
int32_t CurveAt(const CMMCurveEntries& entries, int32_t sample) {
  constexpr int kMinToMaxBits = CMMMaxBits::kBits - CMMMinBits::kBits;
  const uint32_t input = std::min<uint32_t>(sample, Buffer::kOne);
  if constexpr (std::is_same_v<Buffer, CMMMinBits>) {
    return entries[input] >> kMinToMaxBits;
  } else {
    const uint32_t index = input / kCurveStep;
    const int64_t fraction = input % kCurveStep;
    // Rounding up finds the next entry, or this one again for a fraction of 0, as at 1.0.
    const int64_t rise = int64_t{entries[(input + kCurveStep - 1) / kCurveStep]} - entries[index];
    return static_cast<int32_t>(entries[index] +
                                ((fraction * rise + kCurveStep / 2) >> kMinToMaxBits));
  }
}

// Replaces one channel of every entry.
template <class Buffer, class Function>
void MapChannel(Buffer& buffer, uint32_t channel, uint32_t stride, uint32_t count,
                Function function) {
  const size_t end = channel + size_t{count} * stride;
  for (size_t word = channel; word != end; word += stride) {
    buffer.words[word] = function(buffer.words[word]);
  }
}

}  // namespace lumivane::cmm
