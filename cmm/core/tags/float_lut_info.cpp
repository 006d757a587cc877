/*
 * Describes a tone curve by float samples or by a function type with its parameters, and works out
 * an inverse from the parameters alone.
 */
#include "cmm/core/tags/float_lut_info.h"

#include <cmath>

namespace lumivane::cmm {

CMMFloatLutInfo SampledLutInfo(const CMMTable& curve, CMMMemMgr& memory) {
  return {.floatTable = curve.MakeFloatCopy(memory)};
}

CMMFloatLutInfo PowerLutInfo(float gamma) {
  return {.kind = CMMFloatLutKind::kParametric, .functionType = kPowerFunction, .gamma = gamma};
}

// y = (ax + b)^g + lift gives x = ((y - lift) / a^g)^(1/g) - b/a, which only the last function type
// can express.
CMMFloatLutInfo InvertFloatParametricLUT(const CMMFloatLutInfo& forward) {
  CMMFloatLutInfo inverse = PowerLutInfo(1 / forward.gamma);
  if (forward.functionType == kPowerFunction) return inverse;

  // With g = 2 and a = b = 0.5, scale is 0.25, so the inverse has a = 4 and e = -1, and y = 1
  // gives back x = 1.
  const double scale = std::pow(double{forward.a}, double{forward.gamma});
  inverse.functionType = kRaisedLinearToeFunction;
  inverse.a = static_cast<float>(1 / scale);
  inverse.e = -forward.b / forward.a;

  if (forward.functionType == kRaisedCutOffFunction) {
    inverse.b = static_cast<float>(-forward.c / scale);
    inverse.d = forward.c;
  }
  if (forward.functionType >= kLinearToeFunction) {
    // A flat toe has no slope to invert; 0 avoids the division and sends values below the new d to
    // 0.
    inverse.c = forward.c == 0 ? 0 : 1 / forward.c;
    inverse.d = forward.c * forward.d + forward.f;
  }
  if (forward.functionType == kRaisedLinearToeFunction) {
    inverse.b = static_cast<float>(-forward.e / scale);
    inverse.f = forward.c == 0 ? 0 : -forward.f / forward.c;
  }
  return inverse;
}

}  // namespace lumivane::cmm
