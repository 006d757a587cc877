/*
 * Rewrites the first word of each entry, its lightness, in place and leaves the other words alone.
 * The two fixed-point forms share ConvertFixed, floats have their own loop, and 8-bit buffers are
 * refused.
 */
#include "cmm/conversion/black_point/compensation_node.h"

#include <algorithm>

#include "platform/base/numeric.h"

namespace lumivane::cmm {

// Every form scales the distance from white. What is darker than black can be becomes 0.
template <class Buffer>
void CMMConvBlackPointCompensation::ConvertFixed(Buffer& buffer, uint32_t stride,
                                                 uint32_t count) const {
  constexpr int64_t kWhite = Buffer::kOne;
  // Blacks of at most 0.5 keep this at half of white or more, so the division below is never by 0.
  const int64_t sourceRange = RoundToInteger((1.0 - source_) * kWhite);
  const int64_t destinationRange = RoundToInteger((1.0 - destination_) * kWhite);
  for (uint32_t i = 0; i < count; ++i) {
    int32_t& lightness = buffer.words[i * stride];
    // With a source black of 0.1 and a destination black of 0.2, a lightness of 0.1 has depth 0.9
    // * 0.8 / 0.9 = 0.8 and becomes 0.2. Adding half the divisor rounds to the nearest.
    const int64_t depth = ((kWhite - lightness) * destinationRange + sourceRange / 2) / sourceRange;
    lightness = static_cast<int32_t>(std::clamp<int64_t>(kWhite - depth, 0, kWhite));
  }
}

void CMMConvBlackPointCompensation::Convert(CMM8Bits&, CMMRuntimeInfo*, uint32_t, uint32_t) const {
  Fail(kCMUnsupportedLayout);
}

void CMMConvBlackPointCompensation::Convert(CMMMinBits& buffer, CMMRuntimeInfo*, uint32_t stride,
                                            uint32_t count) const {
  ConvertFixed(buffer, stride, count);
}

void CMMConvBlackPointCompensation::Convert(CMMMaxBits& buffer, CMMRuntimeInfo*, uint32_t stride,
                                            uint32_t count) const {
  ConvertFixed(buffer, stride, count);
}

void CMMConvBlackPointCompensation::Convert(CMMFloatBits& buffer, CMMRuntimeInfo*, uint32_t stride,
                                            uint32_t count) const {
  for (uint32_t i = 0; i < count; ++i) {
    float& lightness = buffer.words[i * stride];
    const float depth = (1 - lightness) * (1 - destination_) / (1 - source_);
    // Only the dark end is limited, so a lightness above 1 stays above 1.
    lightness = depth > 1 ? 0 : 1 - depth;
  }
}

}  // namespace lumivane::cmm
