// Where a bitmap's pixels lie in memory.
#pragma once

#include <cstddef>

#include "manager/bitmaps/layouts.h"
#include "platform/base/bytes.h"

namespace lumivane {

inline uint8_t* PixelAt(const CMBitmap& bitmap, ptrdiff_t x, ptrdiff_t y) {
  return static_cast<uint8_t*>(bitmap.image) + y * bitmap.rowBytes +
         x * (bitmap.pixelSize / kBitsPerByte);
}

inline bool SameDimensions(const CMBitmap& first, const CMBitmap& second) {
  return first.width == second.width && first.height == second.height;
}

// `count` rows from `first` on.
inline CMBitmap RowsOf(CMBitmap bitmap, int32_t first, int32_t count) {
  bitmap.image = PixelAt(bitmap, 0, first);
  bitmap.height = count;
  return bitmap;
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

// The rest take valid bitmaps and gamut results.

// From the first to the last byte of one row's samples.
ByteView RowOf(const CMBitmap& bitmap, int32_t y);
// From the lowest to the highest byte of all rows.
ByteView Footprint(const CMBitmap& bitmap);
bool Overlap(const CMBitmap& first, const CMBitmap& second);

}  // namespace lumivane
