// A curve at one sample.
#pragma once

#include <type_traits>

#include "cmm/core/runtime/samples.h"
#include "cmm/core/tags/curve_block.h"

namespace lumivane::cmm {

// `block` is a whole curve block, seen as words.
template <class Buffer>
int32_t CurveAt(const int32_t* block, uint32_t input) {
  constexpr int kMinToMaxBits = CMMMaxBits::kBits - CMMMinBits::kBits;
  if constexpr (std::is_same_v<Buffer, CMMMinBits>) {
    return block[input] >> kMinToMaxBits;
  } else {
    // At 1.0 the second word is the one after the entries, and has no weight.
    const int32_t* segment = block + input / kCurveStep;
    const int64_t rise = (int64_t{segment[1]} - segment[0]) * (input % kCurveStep);
    return static_cast<int32_t>(segment[0] + ((rise + kCurveStep / 2) >> kMinToMaxBits));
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
