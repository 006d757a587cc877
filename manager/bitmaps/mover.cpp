/*
 * Converts bitmaps pixel by pixel, with one PixelFormat unpacking the source into a CMColor and
 * another packing that into the destination. MoveBitmap replaces whole pixels, whereas
 * MoveBitmapAlpha alters pixels that already hold their colour.
 */
#include "manager/bitmaps/mover.h"

#include "manager/bitmaps/geometry.h"
#include "manager/bitmaps/pixel_format.h"
#include "platform/base/status.h"

namespace lumivane {
namespace {

bool PixelsHoldLayout(const CMBitmap& bitmap) {
  const auto needed = MovablePixelSize(bitmap.space);
  // Pixels may be larger than their layout needs, but not smaller.
  return needed && bitmap.pixelSize >= *needed;
}

}  // namespace

void MoveBitmap(const CMBitmap& source, const CMBitmap& destination) {
  Require(PixelsHoldLayout(source), kCMBadSourceBitmap);
  Require(PixelsHoldLayout(destination) && ModelOf(source.space) == ModelOf(destination.space) &&
              SameDimensions(source, destination),
          kCMBadDestinationBitmap);
  if (source.image == destination.image) {
    if (source.space == destination.space) return;
    // A larger pixel would run over source pixels that are still to be read.
    Require(destination.pixelSize <= source.pixelSize, kCMBadDestinationBitmap);
  }
  const PixelFormat reader(source.space);
  const PixelFormat writer(destination.space);
  ForEachPixelPair(source, destination, [&](const uint8_t* from, uint8_t* to) {
    writer.SetOnePixel(to, reader.GetOnePixel(from));
  });
}

void MoveBitmapAlpha(const CMBitmap& source, const CMBitmap& destination) {
  if (!HasAlpha(source.space) || !HasAlpha(destination.space)) return;
  const PixelFormat reader(source.space);
  const PixelFormat writer(destination.space);
  ForEachPixelPair(source, destination, [&](const uint8_t* from, uint8_t* to) {
    CMColor color = writer.GetOnePixel(to);
    // Alpha's index depends on the model: 1 for gray, 3 for RGB. The two sides may differ when a
    // match changes the colour space.
    color.words[writer.LastChannel()] = reader.GetOnePixel(from).words[reader.LastChannel()];
    writer.SetOnePixel(to, color);
  });
}

}  // namespace lumivane
