// Two bitmaps beside each other.
#pragma once

#include "manager/bitmaps/layouts.h"
#include "platform/memory/pixel_rows.h"

namespace lumivane {

inline bool SameDimensions(const CMBitmap& first, const CMBitmap& second) {
  return first.width == second.width && first.height == second.height;
}

// Calls `visit(sourcePixel, destinationPixel)` in reading order, over the source's dimensions.
template <class Visit>
void ForEachPixelPair(const CMBitmap source, const CMBitmap destination, Visit visit) {
  for (int32_t y = 0; y < source.height; ++y) {
    for (int32_t x = 0; x < source.width; ++x) {
      visit(PixelAt(source, x, y), PixelAt(destination, x, y));
    }
  }
}

// Both take valid bitmaps and gamut results.
inline int32_t LayoutBits(const CMBitmap& bitmap) {
  return bitmap.space == kCMLayoutGamut ? 1 : GetPixelSizeFromSpace(bitmap.space);
}
inline bool Overlap(const CMBitmap& first, const CMBitmap& second) {
  return ExtentOf(first, LayoutBits(first)).Meets(ExtentOf(second, LayoutBits(second)));
}

}  // namespace lumivane
