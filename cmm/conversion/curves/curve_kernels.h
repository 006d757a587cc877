// A curve at one sample.
#pragma once

#include <type_traits>

#include "cmm/core/runtime/samples.h"
#include "cmm/core/tags/curve_block.h"

namespace lumivane::cmm {

// `block` is a whole curve block, seen as words.
template <class Buffer>
int32_t CurveAt(const int32_t* block, size_t input) {
  constexpr int kMinToMaxBits = CMMMaxBits::kBits - CMMMinBits::kBits;
  if constexpr (std::is_same_v<Buffer, CMMMinBits>) {
    return block[input] >> kMinToMaxBits;
  } else {
    // At 1.0 the second word is the one after the entries, and has no weight.
    const size_t segment = input / kCurveStep;
    const int64_t start = block[segment];
    const int64_t rise = (block[segment + 1] - start) * static_cast<int64_t>(input % kCurveStep);
    return static_cast<int32_t>(start + ((rise + kCurveStep / 2) >> kMinToMaxBits));
  }
}

// Replaces one channel of every entry.
template <class Buffer, class Function>
void MapChannel(Buffer& buffer, uint32_t channel, uint32_t stride, uint32_t count,
                Function function) {
  typename Buffer::Word* const samples = buffer.words + channel;
  const size_t end = size_t{count} * stride;
#pragma GCC unroll 2
  for (size_t word = 0; word < end; word += stride) samples[word] = function(samples[word]);
}

}  // namespace lumivane::cmm
