// The chunk buffers in which codecs and conversion nodes meet.
//
// A buffer is a row of entries of `stride` words: the channels of one colour, and in the last word
// the number of neighbouring pixels that have this colour. Nodes leave that word alone.
#pragma once

#include <cstdint>

namespace lumivane::cmm {

// A larger code is at least as precise.
enum CMMPrecisionType : uint32_t {
  kPrecision8Bits = 1,
  kPrecisionMin = 2,
  kPrecision16Bits = 3,  // works as kPrecisionMax does
  kPrecisionMax = 4,
  kPrecisionFloat = 5,
};

// 12 KiB, so that a chunk stays in the first-level cache from encoder to decoder.
inline constexpr uint32_t kChunkWords = 3072;

// Entries of two words. The first holds up to four channels, channel 0 in its lowest byte.
struct CMM8Bits {
  using Word = uint32_t;
  static constexpr Word kOne = 0xFF;
  static constexpr uint32_t kStride = 2;
  alignas(16) Word words[kChunkWords];
};

// Channels run from 0 to kOne: encoders deliver them so, and every node keeps them so.
template <int Bits>
struct CMMFixedBits {
  using Word = int32_t;
  static constexpr int kBits = Bits;
  static constexpr Word kOne = 1 << Bits;
  alignas(16) Word words[kChunkWords];
};
using CMMMinBits = CMMFixedBits<12>;
using CMMMaxBits = CMMFixedBits<24>;

// Channels may hold any value, NaN included.
struct CMMFloatBits {
  using Word = float;
  static constexpr Word kOne = 1;
  alignas(16) Word words[kChunkWords];
};

// XYZ 1.0 in the 16-bit encoding: half the range of a channel.
inline constexpr uint32_t kXYZCodingRange = 0x8000;

}  // namespace lumivane::cmm
