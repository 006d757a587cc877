// The matrices that act on colours: 3x3 coefficients and three offsets.
//
// Each is kept twice, and the two forms are set apart: the integer precisions, the choice of kernel
// and IsNOP look only at the fixed form, the float precision and the parametric records only at the
// float form. In the fixed form the working 1.0 always stands for XYZ 2.0. In the float form the
// scale of XYZ depends on where the matrix comes from, as each constructor says.
#pragma once

#include "cmm/core/runtime/conv_node.h"
#include "cmm/core/tags/matrix_types.h"
#include "cmm/core/tags/xyz_tag.h"

namespace lumivane::cmm {

inline constexpr uint32_t kMatrixChannels = 3;

using FixedColor = std::array<int32_t, kMatrixChannels>;

// D50 as coefficients that give XYZ.
inline constexpr FixedColor kCodedD50 = {0x7B6B, 0x8000, 0x6996};

struct CMMMatrix {
  // All zero; the float scale is its maker's choice.
  CMMMatrix() = default;

  // Linear RGB to XYZ. The fixed form takes white exactly to D50.
  // Float scale: 1.0 is XYZ 1.0, so the coefficients are twice the fixed ones.
  explicit CMMMatrix(const CMMColorants& colorants);

  // Float scale: that of the fixed form, where 1.0 is XYZ 2.0.
  explicit CMMMatrix(const CMM3x4Type& tagMatrix);

  // Whether the fixed form is the identity.
  bool IsNOP() const;
  // Whether any output of the fixed form depends on the input `channel`.
  bool Reads(uint32_t channel) const;

  // The node with the cheapest kernel that covers the fixed form's nonzero numbers, linked after
  // `previous`. Its float form leaves out the same terms.
  CMMConvNode* MakeMatrixConv(CMMMemMgr& memory, CMMConvNode* previous) const;

  CMM3x3Type matrix;
  CMM3x1Type offsets;
};

// XYZ to linear RGB. Float scale: 1.0 is XYZ 1.0, so the coefficients are half the fixed ones.
struct CMMInvMatrix : CMMMatrix {
  // The fixed form takes D50 at least up to `limits`, the Max values at which the channels
  // saturate. Throws kCMMalformedProfile when the colorants do not span a space.
  CMMInvMatrix(const CMMColorants& colorants, const FixedColor& limits);

  // The node that merges with a colorant or gray matrix before it, linked after `previous`.
  CMMConvNode* MakeInvMatrixConv(CMMMemMgr& memory, CMMConvNode* previous) const;

  CMM3x3Type forward;

 private:
  void Invert();
};

// `first`, then `second`, without their offsets. The fixed form takes white where the two take it.
// Float scale: the two must agree on the XYZ between them.
struct CMMProductMatrix : CMMMatrix {
  CMMProductMatrix(const CMMMatrix& first, const CMMMatrix& second);
};
using CMMRGBToRGBMatrix = CMMProductMatrix;
using CMMGrayToRGBMatrix = CMMProductMatrix;

}  // namespace lumivane::cmm
