/*
 * Judges whether the float bitmap records of a caller can be worked on, and builds such records
 * for interleaved samples. Both rest on one table of channel counts, where a space that is not
 * listed counts 0 and is turned down. CheckFloatBitmaps validates source and destination before it
 * compares their sizes, so no null record is read.
 */
#include "services/colour/float_bitmaps/record.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "platform/base/status.h"
#include "platform/memory/pixel_rows.h"

namespace lumivane {
namespace {

struct FloatSpace {
  CMFourCC space;
  uint32_t channels;
};

constexpr FloatSpace kFloatSpaces[] = {
    {kCMSpaceGray, 1},   {kCMSpaceRGB, 3},      {kCMSpaceCMY, 3},    {kCMSpaceHSV, 3},
    {kCMSpaceHLS, 3},    {kCMSpaceLab, 3},      {kCMSpaceLuv, 3},    {kCMSpaceXYZ, 3},
    {kCMSpaceYxy, 3},    {kCMSpace3Color, 3},   {kCMSpaceCMYK, 4},   {kCMSpace4Color, 4},
    {kCMSpace5Color, 5}, {kCMSpace5Channel, 5}, {kCMSpace6Color, 6}, {kCMSpace6Channel, 6},
    {kCMSpace7Color, 7}, {kCMSpace7Channel, 7}, {kCMSpace8Color, 8}, {kCMSpace8Channel, 8}};

bool IsUsablePlane(const float* plane) {
  return plane != nullptr && reinterpret_cast<uintptr_t>(plane) % alignof(float) == 0;
}

bool fbmOK(const CMFloatBitmap* bitmap) {
  if (bitmap == nullptr || bitmap->version != 0) return false;
  if (bitmap->height == 0 || bitmap->width == 0) return false;
  // With a single row the stride is only ever multiplied by row 0, so it may be 0. With more, a
  // stride of 0 would lay the rows over one another.
  if (bitmap->height > 1 && bitmap->rowStride == 0) return false;
  if (bitmap->width > 1 && bitmap->colStride == 0) return false;

  uint32_t planes = FloatChannelCount(bitmap->space);
  if (planes == 0) return false;
  if ((bitmap->flags & kCMFloatAlpha) != 0) {
    // Alpha takes one more buffer after the colour planes, so RGB then needs four and gray two.
    // CMYK with alpha is refused.
    if (bitmap->space != kCMSpaceRGB && bitmap->space != kCMSpaceGray) return false;
    ++planes;
  }
  if (!std::all_of(bitmap->buffers, bitmap->buffers + planes, IsUsablePlane)) return false;
  // A job walks every plane from end to end.
  for (uint32_t plane = 0; plane < planes; ++plane) {
    if (!FloatPlaneExtent(*bitmap, plane)) return false;
  }
  return true;
}

}  // namespace

uint32_t FloatChannelCount(CMFourCC space) {
  const auto* found = std::ranges::find(kFloatSpaces, space, &FloatSpace::space);
  return found != std::end(kFloatSpaces) ? found->channels : 0;
}

void CheckFloatBitmaps(const CMFloatBitmap* source, const CMFloatBitmap* destination) {
  Require(fbmOK(source), kCMBadSourceBitmap);
  Require(fbmOK(destination), kCMBadDestinationBitmap);
  Require(source->width == destination->width, kCMBadSourceBitmap);
  Require(source->height == destination->height, kCMBadDestinationBitmap);
}

}  // namespace lumivane

CMFloatBitmap CMFloatBitmapMakeChunky(float* buffer, uint32_t height, uint32_t width,
                                      CMFourCC space) {
  CMFloatBitmap bitmap{};
  const uint32_t channels = lumivane::FloatChannelCount(space);
  // A row too long for its stride describes nothing, like an unknown space.
  const uint64_t rowStride = uint64_t{width} * channels;
  // The product is taken in 64 bits because 2^30 CMYK pixels make 2^32 samples, which would wrap
  // to 0 in 32. The record answered here is still zeroed, and fbmOK refuses it for its height of
  // 0.
  if (channels == 0 || !std::in_range<int32_t>(rowStride)) return bitmap;

  // Through an integer, since the buffer may be null.
  const auto address = reinterpret_cast<uintptr_t>(buffer);
  for (uint32_t k = 0; k < channels; ++k) {
    bitmap.buffers[k] = reinterpret_cast<float*>(address + k * sizeof(float));
  }
  bitmap.height = height;
  bitmap.width = width;
  // Strides count floats, not bytes: an RGB row of 100 pixels has a rowStride of 300 and a
  // colStride of 3.
  bitmap.rowStride = static_cast<int32_t>(rowStride);
  bitmap.colStride = static_cast<int32_t>(channels);
  bitmap.space = space;
  return bitmap;
}
