// What the record of a float bitmap says about its planes.
#pragma once

#include "cmm/core/runtime/type_codes.h"
#include "lumivane/pixels.h"

namespace lumivane::cmm {

inline CMMColorSpaceType ColorSpaceOf(const CMFloatBitmap& bitmap) {
  return bitmap.space == kCMSpaceLab ? kDeviceLabSpace : bitmap.space;
}

// Also the index of the alpha plane. Throws kCMMalformedProfile for a space that is not known.
inline uint32_t ColorPlanes(const CMFloatBitmap& bitmap) {
  return CMMGetChannelCountFromCMMSpace(ColorSpaceOf(bitmap));
}

inline bool HasAlphaPlane(const CMFloatBitmap& bitmap) {
  return (bitmap.flags & kCMFloatAlpha) != 0;
}

inline uint32_t AllPlanes(const CMFloatBitmap& bitmap) {
  return ColorPlanes(bitmap) + (HasAlphaPlane(bitmap) ? 1 : 0);
}

// The flag means nothing without an alpha plane.
inline bool IsPremultiplied(const CMFloatBitmap& bitmap) {
  return HasAlphaPlane(bitmap) && (bitmap.flags & kCMFloatPremultiplied) != 0;
}

}  // namespace lumivane::cmm
