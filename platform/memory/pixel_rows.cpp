/*
 * Works out which bytes a bitmap's pixels occupy, and copies them elsewhere on request. The length
 * of one row, repeated over the height, gives the extent, and the extent gives the size of the
 * copy. Strides may be negative, so an extent begins at its lowest byte and not necessarily at the
 * first pixel.
 */
#include "platform/memory/pixel_rows.h"

#include <cstring>
#include <limits>

namespace lumivane {

int64_t RowLength(const CMBitmap& bitmap, int32_t layoutBits) {
  // Only gamut results begin in the middle of a byte.
  const int64_t size = std::max(bitmap.pixelSize, 0);
  const int64_t step = size < kBitsPerByte ? size : size - size % kBitsPerByte;
  // The last pixel counts without its padding: three pixels of 32 bits with a 24-bit layout take 2
  // * 32 + 24 = 88 bits, or 11 bytes.
  const int64_t bits = (bitmap.width - 1) * step + std::min<int64_t>(step, layoutBits);
  return (bits + kBitsPerByte - 1) / kBitsPerByte;
}

Extent ExtentOf(const CMBitmap& bitmap, int32_t layoutBits) {
  const int64_t start = AddressOf(bitmap.image);
  return Extent{start, start + RowLength(bitmap, layoutBits)}.Repeated(bitmap.height,
                                                                       bitmap.rowBytes);
}

std::unique_ptr<uint8_t[]> SetPixelsAside(CMBitmap& bitmap, int32_t layoutBits) {
  const Extent extent = ExtentOf(bitmap, layoutBits);
  auto block = std::make_unique_for_overwrite<uint8_t[]>(extent.high - extent.low);
  const CMBitmap original = bitmap;
  // With three rows and rowBytes of -16, the first row lies 32 bytes above the lowest, so the
  // copy's image starts 32 bytes into the block.
  bitmap.image = block.get() + (AddressOf(original.image) - extent.low);

  // Row by row, because what lies between the rows may be another thread's.
  const int64_t length = RowLength(bitmap, layoutBits);
  for (int32_t y = 0; y < bitmap.height; ++y) {
    std::memcpy(PixelAt(bitmap, 0, y), PixelAt(original, 0, y), length);
  }
  return block;
}

std::optional<Extent> FloatPlaneExtent(const CMFloatBitmap& bitmap, uint32_t plane) {
  // 32-bit counts times 32-bit strides times 4 bytes need 66 bits.
  using Wide = __int128;
  constexpr Wide kSize = sizeof(float);
  const Wide toLastColumn = Wide{bitmap.width - 1} * bitmap.colStride * kSize;
  const Wide toLastRow = Wide{bitmap.height - 1} * bitmap.rowStride * kSize;
  const Wide start = AddressOf(bitmap.buffers[plane]);
  // Negative strides push the low end down, positive ones the high end up. Four columns at a
  // stride of -1 reach 12 bytes below the start.
  const Wide low = start + std::min<Wide>(toLastColumn, 0) + std::min<Wide>(toLastRow, 0);
  const Wide high = start + kSize + std::max<Wide>(toLastColumn, 0) + std::max<Wide>(toLastRow, 0);
  if (low < 0 || high > std::numeric_limits<int64_t>::max()) return std::nullopt;
  return Extent{static_cast<int64_t>(low), static_cast<int64_t>(high)};
}

}  // namespace lumivane
