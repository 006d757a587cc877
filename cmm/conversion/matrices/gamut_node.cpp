#include "cmm/conversion/matrices/gamut_node.h"

#include "cmm/conversion/matrices/fixed_point.h"

namespace lumivane::cmm {

CMMConvMtxToGamut::CMMConvMtxToGamut(const CMMColorants& colorants, CMMConvNode* previous)
    : CMMConvNode(previous), toDevice_(CMMInvMatrix(colorants, kMaxWhite).matrix) {}

void CMMConvMtxToGamut::Convert(CMMMaxBits& buffer, CMMRuntimeInfo*, uint32_t stride,
                                uint32_t count) const {
  // One 16-bit step, or the rounding of the coefficients would put white itself out of gamut.
  constexpr int32_t kSlack = CMMMaxBits::kOne >> 16;
  for (int32_t* entry = buffer.words; count > 0; --count, entry += stride) {
    entry[0] =
        StaysInRange(toDevice_, {entry[0], entry[1], entry[2]}, kSlack) ? 0 : CMMMaxBits::kOne;
  }
}

}  // namespace lumivane::cmm
