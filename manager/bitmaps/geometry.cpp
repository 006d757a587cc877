/*
 * Works out which bytes the pixels of a bitmap occupy, by row and as a whole.
 */
#include "manager/bitmaps/geometry.h"

#include <algorithm>
#include <functional>

#include "platform/base/numeric.h"

namespace lumivane {
namespace {

// Needs a width of at least 1. Three 24-bit pixels stored 32 bits apart take 2 * 4 + 3 = 11 bytes.
size_t RowLength(const CMBitmap& bitmap) {
  if (bitmap.space == kCMLayoutGamut) return RoundUp(bitmap.width, kBitsPerByte) / kBitsPerByte;
  const size_t step = std::max(bitmap.pixelSize, 0) / kBitsPerByte;
  const size_t samples = GetPixelSizeFromSpace(bitmap.space) / kBitsPerByte;
  // What pads the last pixel need not exist.
  return (bitmap.width - 1) * step + std::min(step, samples);
}

}  // namespace

ByteView RowOf(const CMBitmap& bitmap, int32_t y) {
  return {PixelAt(bitmap, 0, y), RowLength(bitmap)};
}

ByteView Footprint(const CMBitmap& bitmap) {
  ByteView low = RowOf(bitmap, 0);
  ByteView high = RowOf(bitmap, bitmap.height - 1);
  // With negative `rowBytes`, row 0 has the highest address.
  if (bitmap.rowBytes < 0) std::swap(low, high);
  return {low.data(), high.data() + high.size()};
}

bool Overlap(const CMBitmap& first, const CMBitmap& second) {
  const ByteView a = Footprint(first);
  const ByteView b = Footprint(second);
  // std::less orders pointers into unrelated buffers too, which a bare `<` does not promise.
  return std::less{}(a.data(), b.data() + b.size()) && std::less{}(b.data(), a.data() + a.size());
}

}  // namespace lumivane
