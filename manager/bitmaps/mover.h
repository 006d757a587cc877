// Copies pixels between the layouts of one colour model. A failure comes before any writing.
#pragma once

#include "lumivane/pixels.h"

namespace lumivane {

// Channels that the destination lacks are dropped, those that the source lacks are 0. In place,
// neither pixels nor rows may grow.
void MoveBitmap(const CMBitmap& source, const CMBitmap& destination);

// Does nothing unless both have alpha. The destination is at least as large as the source.
void MoveBitmapAlpha(const CMBitmap& source, const CMBitmap& destination);

}  // namespace lumivane
