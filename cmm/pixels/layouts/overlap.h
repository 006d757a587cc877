// How a source and a destination lie to each other in memory, and how to part them.
#pragma once

#include <memory>

#include "lumivane/pixels.h"

namespace lumivane::cmm {

enum class Overlap {
  kNone,
  kSamePixels,  // each pixel is replaced where it lies, so any order of work will do
  kTrailing,    // working from first pixel to last, writing never overtakes reading
  kTangled,
};

// The two have the same dimensions.
Overlap FindOverlap(const CMBitmap& source, const CMBitmap& destination);
Overlap FindOverlap(const CMFloatBitmap& source, const CMFloatBitmap& destination);

// Whether both describe the very same pixels in the very same way.
bool IsInPlace(const CMBitmap& source, const CMBitmap& destination);

// Each copies the pixels to a new block, which it answers, and points `bitmap` at the copy. Throws
// kCMUnsupportedLayout when memory is short: nothing has been written yet, and a caller that needs
// less memory may still do the job.
[[nodiscard]] std::unique_ptr<uint8_t[]> Duplicate(CMBitmap& bitmap);
[[nodiscard]] std::unique_ptr<float[]> Duplicate(CMFloatBitmap& bitmap);

}  // namespace lumivane::cmm
