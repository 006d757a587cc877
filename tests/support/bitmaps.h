// Bitmaps whose rows have no padding.
#pragma once

#include "lumivane/pixels.h"
#include "platform/base/bytes.h"

namespace lumivane::test {

inline CMBitmap BitmapAt(void* image, CMPixelLayout layout, int32_t pixelSize, int32_t width,
                         int32_t height = 1) {
  return {image, width, height, (width * pixelSize + 7) / 8, pixelSize, layout, 0, 0};
}

// As many rows as `pixels` holds. The caller's two words are marked, so that a loss of them shows.
inline CMBitmap BitmapOver(Bytes& pixels, CMPixelLayout layout, int32_t pixelSize, int32_t width) {
  const int32_t rowBytes = (width * pixelSize + 7) / 8;
  const auto height = static_cast<int32_t>(pixels.size() / rowBytes);
  return {pixels.data(), width, height, rowBytes, pixelSize, layout, 11, 22};
}

}  // namespace lumivane::test
