// From a caller's samples of `Bits` bits to the channels of a fixed-point buffer, and back.
//
// Every sample comes back as it was, except that 16-bit ones in the upper half of their range come
// back one higher. Results are fixed bit for bit: callers have stored pictures made with them.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstdint>

#include "cmm/core/runtime/samples.h"

namespace lumivane::cmm {

template <int Bits>
inline constexpr uint32_t kLargestSample = (1U << Bits) - 1;

// Whether a fixed-point buffer has room for such samples and for the arithmetic on them.
template <int Bits, class Buffer>
inline constexpr bool kScalesTo = std::same_as<Buffer, CMMMaxBits> ||
                                  (std::same_as<Buffer, CMMMinBits> && Bits <= 8);

// The 8- and 16-bit forms divide by repeating the sample's bits behind it.
template <int Bits, class Buffer>
constexpr int32_t ToChannel(uint32_t sample) {
  static_assert(kScalesTo<Bits, Buffer>);
  if constexpr (Bits == 8 && std::same_as<Buffer, CMMMinBits>) {
    return static_cast<int32_t>((sample * 0x101 + 8) >> 4);
  } else if constexpr (Bits == 8) {
    return static_cast<int32_t>(sample * 0x10101 + (sample >> 7));
  } else if constexpr (Bits == 16) {
    return static_cast<int32_t>((sample << 8) + ((sample + 0x80) >> 8));
  } else {
    constexpr uint32_t kLargest = kLargestSample<Bits>;
    return static_cast<int32_t>(((uint64_t{sample} << Buffer::kBits) + kLargest / 2) / kLargest);
  }
}

template <int Bits, class Buffer>
constexpr uint32_t ToSample(int32_t channel) {
  static_assert(kScalesTo<Bits, Buffer>);
  const auto value = static_cast<uint32_t>(channel);
  if constexpr (Bits == 16) {
    return std::min((value + 0x80) >> 8, kLargestSample<16>);
  } else if constexpr (Bits == 10) {
    // The product with 1023, at a quarter of its size so that it fits 32 bits.
    return ((value << 8) - (value >> 2) + (1U << 21)) >> 22;
  } else {
    return (value * kLargestSample<Bits> + Buffer::kOne / 2) >> Buffer::kBits;
  }
}

}  // namespace lumivane::cmm
