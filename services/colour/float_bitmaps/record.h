// What the record of a float bitmap says, and whether it can be believed.
#pragma once

#include <cstddef>

#include "lumivane/float_bitmaps.h"
#include "lumivane/icc.h"

namespace lumivane {

// Without alpha. 0 for a space that no float bitmap can have.
uint32_t FloatChannelCount(CMFourCC space);

// Throws unless both records are valid and have the same dimensions.
void CheckFloatBitmaps(const CMFloatBitmap* source, const CMFloatBitmap* destination);

// The samples of one pixel, by plane.
class FloatPixel {
 public:
  FloatPixel(const CMFloatBitmap& bitmap, uint32_t row, uint32_t column)
      : planes_(bitmap.buffers),
        position_(static_cast<ptrdiff_t>(row) * bitmap.rowStride +
                  static_cast<ptrdiff_t>(column) * bitmap.colStride) {}

  float& operator[](size_t plane) const { return planes_[plane][position_]; }

 private:
  float* const* planes_;
  ptrdiff_t position_;
};

}  // namespace lumivane
