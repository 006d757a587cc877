/*
 * Compares the memory that two bitmaps occupy, and sets a source aside when it cannot be read
 * while the destination is written. For packed bitmaps FindOverlap tests in turn for no shared
 * bytes, interleaved rows, the same pixels and a trailing destination; what is left counts as
 * tangled. Float bitmaps are compared plane by plane and have no trailing case. Duplicate
 * redirects the record it is given, so the returned block must live as long as that record is
 * read.
 */
#include "cmm/pixels/layouts/overlap.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "cmm/core/runtime/exception.h"
#include "cmm/pixels/layouts/float_layout.h"
#include "cmm/pixels/layouts/space_codes.h"
#include "platform/memory/pixel_rows.h"

namespace lumivane::cmm {
namespace {

int64_t RowLength(const CMBitmap& bitmap) {
  return lumivane::RowLength(bitmap, LayoutBits(bitmap.space));
}

Extent ExtentOf(const CMBitmap& bitmap) {
  return lumivane::ExtentOf(bitmap, LayoutBits(bitmap.space));
}

// A record that reaches beyond what can be addressed is no job for a codec.
Extent ExtentOf(const CMFloatBitmap& bitmap, uint32_t plane) {
  const std::optional<Extent> extent = FloatPlaneExtent(bitmap, plane);
  Require(extent.has_value(), kCMUnsupportedLayout);
  return *extent;
}

// As two parts of one larger picture lie: the rows of each pass through the gaps of the other.
bool SideBySide(const CMBitmap& source, const CMBitmap& destination) {
  const int64_t period = std::abs(int64_t{source.rowBytes});
  if (period == 0 || period != std::abs(int64_t{destination.rowBytes})) return false;
  const int64_t distance = AddressOf(destination.image) - AddressOf(source.image);
  // Brings the distance into 0 to period - 1, whichever image comes first. With a period of 100
  // and a distance of -30 the phase is 70, and a source row of 70 bytes and a destination row of
  // 30 just fit.
  const int64_t phase = (distance % period + period) % period;
  return phase >= RowLength(source) && phase + RowLength(destination) <= period;
}

template <class MakeBlock>
auto BlockOrRefusal(MakeBlock makeBlock) {
  auto block = GuardedValue(makeBlock);
  Require(block != nullptr, kCMUnsupportedLayout);
  return block;
}

}  // namespace

Overlap FindOverlap(const CMBitmap& source, const CMBitmap& destination) {
  // A job without pixels, or in a layout that no codec serves, touches no memory.
  const bool hasPixels =
      std::min({source.width, source.height, source.pixelSize, destination.pixelSize,
                LayoutBits(source.space), LayoutBits(destination.space)}) > 0;
  if (!hasPixels || !ExtentOf(source).Meets(ExtentOf(destination))) return Overlap::kNone;
  if (SideBySide(source, destination)) return Overlap::kNone;

  // A single row never takes the row step, so its rowBytes may differ.
  const bool oneRow = source.height == 1;
  if (source.image == destination.image && source.pixelSize == destination.pixelSize &&
      (oneRow || source.rowBytes == destination.rowBytes)) {
    return Overlap::kSamePixels;
  }
  // A negative source step is below any row length and fails here, so overlapping bottom-up
  // pictures of several rows are tangled unless their pixels coincide.
  const bool rowsTrail =
      oneRow || source.rowBytes >= std::max<int64_t>(RowLength(source), destination.rowBytes);
  // When 32-bit pixels shrink to 24 bits at the same address, pixel n is written up to byte 3n +
  // 3, and the next read starts at 4n + 4.
  const bool pixelsTrail = AddressOf(destination.image) <= AddressOf(source.image) &&
                           destination.pixelSize <= source.pixelSize;
  return rowsTrail && pixelsTrail ? Overlap::kTrailing : Overlap::kTangled;
}

Overlap FindOverlap(const CMFloatBitmap& source, const CMFloatBitmap& destination) {
  const bool sameSteps = (source.width == 1 || source.colStride == destination.colStride) &&
                         (source.height == 1 || source.rowStride == destination.rowStride);
  const uint32_t sourcePlanes = AllPlanes(source);
  const uint32_t destinationPlanes = AllPlanes(destination);

  Overlap overlap = Overlap::kNone;
  for (uint32_t to = 0; to < destinationPlanes; ++to) {
    // A destination plane either replaces the source plane of the same index exactly or must be
    // clear of all source planes. Two planes that change places are therefore tangled.
    if (sameSteps && to < sourcePlanes && destination.buffers[to] == source.buffers[to]) {
      overlap = Overlap::kSamePixels;
      continue;
    }
    for (uint32_t from = 0; from < sourcePlanes; ++from) {
      if (ExtentOf(source, from).Meets(ExtentOf(destination, to))) return Overlap::kTangled;
    }
  }
  return overlap;
}

bool IsInPlace(const CMBitmap& source, const CMBitmap& destination) {
  return source.image == destination.image && source.width == destination.width &&
         source.height == destination.height && source.rowBytes == destination.rowBytes &&
         source.pixelSize == destination.pixelSize && source.space == destination.space;
}

std::unique_ptr<uint8_t[]> Duplicate(CMBitmap& bitmap) {
  return BlockOrRefusal([&] { return SetPixelsAside(bitmap, LayoutBits(bitmap.space)); });
}

std::unique_ptr<float[]> Duplicate(CMFloatBitmap& bitmap) {
  // The width becomes the new row step, which is a signed 32-bit field.
  Require(std::in_range<int32_t>(bitmap.width), kCMUnsupportedLayout);
  const uint32_t planes = AllPlanes(bitmap);
  const uint64_t samples = uint64_t{bitmap.width} * bitmap.height * planes;
  auto block = BlockOrRefusal([&] { return std::make_unique_for_overwrite<float[]>(samples); });

  float* copy = block.get();
  for (uint32_t plane = 0; plane < planes; ++plane) {
    const float* original = std::exchange(bitmap.buffers[plane], copy);
    // Signed 64-bit indices let a negative step reach backwards, and keep the products from
    // wrapping at 32 bits.
    for (int64_t row = 0; row < bitmap.height; ++row) {
      for (int64_t column = 0; column < bitmap.width; ++column) {
        *copy++ = original[row * bitmap.rowStride + column * bitmap.colStride];
      }
    }
  }
  // Replaced only now, since the loops above still read by the old steps.
  bitmap.colStride = 1;
  bitmap.rowStride = static_cast<int32_t>(bitmap.width);
  return block;
}

}  // namespace lumivane::cmm
