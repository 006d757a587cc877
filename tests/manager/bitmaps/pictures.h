#pragma once

#include "lumivane/pixels.h"
#include "platform/base/bytes.h"

namespace lumivane::test {

// Rows without padding, as many as `pixels` holds.
inline CMBitmap BitmapOver(Bytes& pixels, CMPixelLayout layout, int32_t pixelSize, int32_t width) {
  const int32_t rowBytes = (width * pixelSize + 7) / 8;
  const auto height = static_cast<int32_t>(pixels.size() / rowBytes);
  return {pixels.data(), width, height, rowBytes, pixelSize, layout, 11, 22};
}

}  // namespace lumivane::test
