// Works on the pixels of bitmaps that foreign_layouts.h describes.
#pragma once

#include "lumivane/worlds.h"

namespace lumivane {

// In the form of PixelFormat. Both throw kCMBadParameter outside the bitmap.
CMColor GetBitmapPixel(const CMBitmap& bitmap, int32_t x, int32_t y);
void SetBitmapPixel(const CMBitmap& bitmap, int32_t x, int32_t y, const CMColor& color);

// Copies the last `alphaBits` of every pixel, whatever the layouts make of them.
void MoveBitmapAlphas(const CMBitmap& source, const CMBitmap& destination, int32_t alphaBits);

// Moves `source` to `unmatched`, matches that into `matched`, and moves that, with the source's
// last `alphaBits`, to `destination`. Without a world it goes there directly.
void MoveMatchMove(CMColorWorld world, int32_t alphaBits, const CMBitmap& source,
                   CMBitmap unmatched, CMBitmap matched, const CMBitmap& destination);

}  // namespace lumivane
