// What the space code of a bitmap says about its pixels.
//
// The pipeline serves 31 layouts, each of which may also be premultiplied, little-endian or
// reversed. A query that has no answer for a code throws kCMUnsupportedLayout.
#pragma once

#include <cstdint>

#include "cmm/core/runtime/samples.h"
#include "cmm/core/runtime/type_codes.h"
#include "lumivane/pixels.h"
#include "platform/base/bytes.h"

namespace lumivane::cmm {

// The width of a sample in bits, or the widths of the fields of a packed word.
enum class SampleType { k8 = 8, k10 = 10, k16 = 16, k32 = 32, k555 = 555, k565 = 565 };

inline constexpr CMPixelLayout kLayoutVariants =
    kCMPixelPremultiplied | kCMPixelLittleEndian | kCMPixelReversed;

constexpr bool CMMGetPmulAlphaFlag(CMPixelLayout space) {
  return (space & kCMPixelPremultiplied) != 0;
}
constexpr bool CMMGetReversePackingFlag(CMPixelLayout space) {
  return (space & kCMPixelReversed) != 0;
}
constexpr bool CMMGetByteSwappingFlag(CMPixelLayout space) {
  return (space & kCMPixelLittleEndian) == 0;
}

// The lowest working precision that loses nothing of a sample.
CMMPrecisionType CMMGetPrecisionFromSpace(CMPixelLayout space);
// In bits.
int32_t CMMGetPixelSizeFromSpace(CMPixelLayout space);
// Without alpha.
uint32_t CMMGetChannelCountFromSpace(CMPixelLayout space);
SampleType CMMGetChannelTypeFromSpace(CMPixelLayout space);
bool CMMColorSpacesMatch(CMPixelLayout space, CMMColorSpaceType type);

// The pixel size in bits, or 0 for a layout that is not served.
int32_t LayoutBits(CMPixelLayout space);

// These three never throw: they answer 0 for a layout that has nothing but colour samples.
int32_t CMMGetAlphaSizeFromSpace(CMPixelLayout space);  // in bits
int32_t CMMAlphaByteOffset(CMPixelLayout space);
int32_t CMMColorByteOffset(CMPixelLayout space);

// The size of the word that holds one sample, or all fields of a packed pixel.
constexpr int32_t ContainerBytes(SampleType type) {
  if (type == SampleType::k8) return sizeof(uint8_t);
  return type == SampleType::k10 || type == SampleType::k32 ? sizeof(uint32_t) : sizeof(uint16_t);
}

}  // namespace lumivane::cmm
