/*
 * Reads, writes and converts pixels through the general mover and a colour world. MoveMatchMove is
 * the main path: source to `unmatched`, the world's match into `matched`, then on to
 * `destination`, with the trailing alpha bytes copied straight from the source at the end.
 * Failures are thrown, and pixels written before one stay written.
 */
#include "manager/bitmaps/foreign_pixels.h"

#include <algorithm>
#include <cstring>

#include "manager/bitmaps/geometry.h"
#include "manager/bitmaps/mover.h"
#include "manager/bitmaps/pixel_format.h"
#include "platform/base/numeric.h"

namespace lumivane {
namespace {

uint8_t* CheckedPixelAt(const CMBitmap& bitmap, int32_t x, int32_t y) {
  Require(x >= 0 && x < bitmap.width && y >= 0 && y < bitmap.height, kCMBadParameter);
  return PixelAt(bitmap, x, y);
}

// After any other failure some pixels may have been converted already.
bool IsRefusal(CMStatus status) {
  return status == kCMSpaceMismatch || status == kCMBadSourceBitmap ||
         status == kCMBadDestinationBitmap;
}

// Equal images and unpadded rows make the pixels one contiguous CMColor array, which is what
// CWMatchColors takes.
bool AreOneColorList(const CMBitmap& first, const CMBitmap& second) {
  return first.image == second.image && first.pixelSize == kColorListPixelSize &&
         second.pixelSize == kColorListPixelSize &&
         first.rowBytes == first.width * int64_t{sizeof(CMColor)};
}

void Match(CMColorWorld world, CMBitmap& source, CMBitmap& destination) {
  const CMStatus status = CWMatchBitmap(world, &source, nullptr, nullptr, &destination);
  // The second attempt works in place, so it must not follow a partial conversion, which would
  // convert some colours twice. Success returns here as well.
  if (!IsRefusal(status) || !AreOneColorList(source, destination)) return Check(status);
  Check(CWMatchColors(world, static_cast<CMColor*>(source.image),
                      CheckedMultiply(source.width, source.height, status)));
}

}  // namespace

CMColor GetBitmapPixel(const CMBitmap& bitmap, int32_t x, int32_t y) {
  return PixelFormat(bitmap.space).GetOnePixel(CheckedPixelAt(bitmap, x, y));
}

void SetBitmapPixel(const CMBitmap& bitmap, int32_t x, int32_t y, const CMColor& color) {
  PixelFormat(bitmap.space).SetOnePixel(CheckedPixelAt(bitmap, x, y), color);
}

void MoveBitmapAlphas(const CMBitmap& source, const CMBitmap& destination, int32_t alphaBits) {
  // With 16 alpha bits, a 32-bit source and a 64-bit destination, two bytes go from offset 2 to
  // offset 6. Fewer than 8 bits copy nothing.
  const int32_t bytes =
      std::min({alphaBits, source.pixelSize, destination.pixelSize}) / kBitsPerByte;
  if (bytes <= 0) return;
  const int32_t sourceOffset = source.pixelSize / kBitsPerByte - bytes;
  const int32_t destinationOffset = destination.pixelSize / kBitsPerByte - bytes;
  ForEachPixelPair(source, destination, [&](const uint8_t* from, uint8_t* to) {
    std::memmove(to + destinationOffset, from + sourceOffset, bytes);
  });
}

void MoveMatchMove(CMColorWorld world, int32_t alphaBits, const CMBitmap& source,
                   CMBitmap unmatched, CMBitmap matched, const CMBitmap& destination) {
  if (world == nullptr) {
    MoveBitmap(source, destination);
  } else {
    MoveBitmap(source, unmatched);
    Match(world, unmatched, matched);
    MoveBitmap(matched, destination);
  }
  // Comes last because the moves above may write these bytes in `destination`. The source's
  // trailing bytes must therefore survive the use of the other buffers.
  MoveBitmapAlphas(source, destination, alphaBits);
}

}  // namespace lumivane
