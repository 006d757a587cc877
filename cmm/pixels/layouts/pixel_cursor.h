// Walks the pixels of a bitmap or a list, left to right and top to bottom.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "cmm/pixels/layouts/space_codes.h"

namespace lumivane::cmm {

// A position is the signed distance from the first pixel, in whatever unit the steps have. The
// drivers see to it that the number of pixels fits 32 bits.
class PixelCursor {
 public:
  PixelCursor(uint32_t width, uint32_t height, ptrdiff_t step, ptrdiff_t rowStep)
      : step_(step), rowStep_(rowStep), width_(width), left_(width * height) {
    // Rows with no gap between them are walked as one, which spares narrow pictures the row ends.
    if (rowStep == step * static_cast<ptrdiff_t>(width)) width_ = left_;
  }
  // In bytes.
  explicit PixelCursor(const CMBitmap& bitmap)
      : PixelCursor(bitmap.width, bitmap.height, bitmap.pixelSize / kBitsPerByte, bitmap.rowBytes) {
  }
  // In floats.
  explicit PixelCursor(const CMFloatBitmap& bitmap)
      : PixelCursor(bitmap.width, bitmap.height, bitmap.colStride, bitmap.rowStride) {}

  static PixelCursor OverList(uint32_t count, ptrdiff_t step) { return {count, 1, step, 0}; }

  ptrdiff_t Position() const { return rowStart_ + step_ * static_cast<ptrdiff_t>(column_); }
  ptrdiff_t Step() const { return step_; }
  uint32_t Left() const { return left_; }
  // How many of the next `pixels` lie in the current row.
  uint32_t InRow(uint32_t pixels) const { return std::min(pixels, width_ - column_); }

  // Up to the end of the row.
  void Advance(uint32_t pixels) {
    left_ -= pixels;
    column_ += pixels;
    if (column_ == width_) {
      column_ = 0;
      rowStart_ += rowStep_;
    }
  }

 private:
  ptrdiff_t step_;
  ptrdiff_t rowStep_;
  ptrdiff_t rowStart_ = 0;
  uint32_t width_;
  uint32_t left_;
  uint32_t column_ = 0;
};

}  // namespace lumivane::cmm
