// Where a bitmap's pixels lie in memory.
//
// `layoutBits` is what one pixel of the bitmap's layout needs. A larger pixel size pads each pixel,
// and the padding of the last pixel in a row need not exist.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>

#include "lumivane/pixels.h"
#include "platform/base/bytes.h"

namespace lumivane {

// Signed, so that two addresses have a distance.
inline int64_t AddressOf(const void* memory) {
  return static_cast<int64_t>(reinterpret_cast<uintptr_t>(memory));
}

// The addresses from `low` up to, but without, `high`.
struct Extent {
  int64_t low;
  int64_t high;

  // What `count` such extents cover that lie `step` bytes apart.
  Extent Repeated(int64_t count, int64_t step) const {
    const int64_t last = (count - 1) * step;
    return {low + std::min<int64_t>(last, 0), high + std::max<int64_t>(last, 0)};
  }
  bool Meets(const Extent& other) const { return low < other.high && other.low < high; }
};

inline uint8_t* PixelAt(const CMBitmap& bitmap, ptrdiff_t x, ptrdiff_t y) {
  return static_cast<uint8_t*>(bitmap.image) + y * bitmap.rowBytes +
         x * (bitmap.pixelSize / kBitsPerByte);
}

// `count` rows from `first` on.
inline CMBitmap RowsOf(CMBitmap bitmap, int32_t first, int32_t count) {
  bitmap.image = PixelAt(bitmap, 0, first);
  bitmap.height = count;
  return bitmap;
}

// The same for columns.
inline CMBitmap ColumnsOf(CMBitmap bitmap, int32_t first, int32_t count) {
  bitmap.image = PixelAt(bitmap, first, 0);
  bitmap.width = count;
  return bitmap;
}

// The rest take bitmaps of at least one pixel.

// In bytes, from the first sample of a row to the end of its last.
int64_t RowLength(const CMBitmap& bitmap, int32_t layoutBits);

Extent ExtentOf(const CMBitmap& bitmap, int32_t layoutBits);

// Copies the pixels to a new block, which it answers, and points `bitmap` at the copy.
[[nodiscard]] std::unique_ptr<uint8_t[]> SetPixelsAside(CMBitmap& bitmap, int32_t layoutBits);

// The bytes that the samples of one plane of a float bitmap of at least one pixel reach, or nothing
// when they would lie below address 0 or beyond what an address can hold: a record that says so
// describes no memory.
std::optional<Extent> FloatPlaneExtent(const CMFloatBitmap& bitmap, uint32_t plane);

}  // namespace lumivane
