/*
 * Builds a three-dimensional RGB lookup table in the caller's buffer. It first writes an evenly
 * spaced grid of input colours, then has CWMatchBitmap convert them in place, so that a texel's
 * position stands for the input and its content for the output. Arguments are checked before the
 * first write.
 */
#include <algorithm>
#include <array>

#include "manager/worlds/color_world.h"
#include "platform/base/bytes.h"
#include "platform/base/numeric.h"

using namespace lumivane;

namespace {

using Texel = std::array<uint8_t, 4>;

void FillWithGrid(uint8_t* texture, uint32_t gridPoints) {
  const auto level = [&](uint32_t index) {
    // The last index must reach 255, hence the divisor, which also rules out a grid of one point.
    // With 16 points the step is 17, so index 5 gives 85.
    return RoundToInteger<uint8_t>(static_cast<double>(index) * UINT8_MAX / (gridPoints - 1));
  };
  for (uint32_t blue = 0; blue < gridPoints; ++blue) {
    for (uint32_t green = 0; green < gridPoints; ++green) {
      // Red varies fastest: a colour lies at texel red + gridPoints * (green + gridPoints * blue).
      for (uint32_t red = 0; red < gridPoints; ++red) {
        const Texel texel = {level(red), level(green), level(blue), UINT8_MAX};
        texture = std::ranges::copy(texel, texture).out;
      }
    }
  }
}

}  // namespace

CMStatus CWFillLookupTexture(CMColorWorld world, uint32_t gridPoints, uint32_t format,
                             uint32_t dataSize, void* data) {
  return Guarded([&] {
    Require(IsColorWorld(world) && format == kCMTextureRGBA8, kCMBadParameter);
    Require(CWGetColorWorldInputSpace(world) == kCMSpaceRGB &&
                CWGetColorWorldOutputSpace(world) == kCMSpaceRGB,
            kCMSpaceMismatch);
    Require(gridPoints >= 2 && data != nullptr, kCMBadParameter);
    const uint32_t texels = CheckedPower(gridPoints, 3, kCMBadParameter);
    // Dividing the buffer size avoids overflow in a byte count. It also limits texels to less than
    // 2^30, so the height below fits its signed type. For 33 points, 35,937 texels need 143,748
    // bytes.
    Require(texels <= dataSize / sizeof(Texel), kCMBadParameter);

    FillWithGrid(static_cast<uint8_t*>(data), gridPoints);
    // One texel per row keeps rowBytes at 4; a single long row could exceed 31 bits.
    CMBitmap texture{.image = data,
                     .width = 1,
                     .height = static_cast<int32_t>(texels),
                     .rowBytes = sizeof(Texel),
                     .pixelSize = sizeof(Texel) * kBitsPerByte,
                     .space = kCMLayoutRGBA8,
                     .user1 = 0,
                     .user2 = 0};
    return CWMatchBitmap(world, &texture, nullptr, nullptr, nullptr);
  });
}
