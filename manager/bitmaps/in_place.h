#pragma once

#include "lumivane/pixels.h"

namespace lumivane {

// Describes a result in `outputSpace` that takes the place of a valid source's pixels. Throws
// kCMBadDestinationBitmap when no layout fits there.
CMBitmap SetOutputBitmapInPlace(const CMBitmap& source, CMFourCC outputSpace);

}  // namespace lumivane
