// Curves at the float precision, which has no bounds: they go on beyond 1.0 and are mirrored below
// 0.
#include <cmath>

#include "cmm/conversion/curves/curve_kernels.h"
#include "cmm/conversion/curves/curve_node.h"

namespace lumivane::cmm {
namespace {

// Beyond 1.0 the last segment continues.
float Interpolate(const float* samples, float x) {
  const float position = x * kCurveSegments;
  const int32_t index =
      position < kCurveSegments ? static_cast<int32_t>(position) : kCurveSegments - 1;
  return samples[index] +
         (position - static_cast<float>(index)) * (samples[index + 1] - samples[index]);
}

}  // namespace

[[gnu::flatten]] void CMMConvLut::ConvertFloat(CMMFloatBits& buffer, uint32_t stride,
                                               uint32_t count) const {
  const CMMFloatLutInfo& curve = floatInfo_;
  const auto apply = [&](auto function) {
    MapChannel(buffer, channel_, stride, count, [&](float sample) {
      // Looked up, since a branch would often be mispredicted.
      static constexpr float kSigns[] = {1, -1};
      return kSigns[sample < 0] * function(std::abs(sample));
    });
  };

  if (!power_) {
    if (!curve.floatTable) return;
    apply([samples = curve.floatTable->Float32Data()](float x) { return Interpolate(samples, x); });
    return;
  }
  const FloatPower& power = *power_;
  // Where the power segment begins, rounding can push this below 0. That gives 0, as in the curve's
  // table, and not NaN.
  const auto base = [a = double{curve.a}, b = double{curve.b}](float x) { return a * x + b; };
  const float cutOff = -curve.b / curve.a;
  switch (curve.functionType) {
    case kPowerFunction:
      return apply([&](float x) { return power.Of(x); });
    case kCutOffFunction:
      return apply([&](float x) { return x >= cutOff ? power.Of(base(x)) : 0; });
    case kRaisedCutOffFunction:
      return apply([&](float x) { return x >= cutOff ? power.Of(base(x), curve.c) : curve.c; });
    case kLinearToeFunction:
      return apply([&](float x) { return x >= curve.d ? power.Of(base(x)) : curve.c * x; });
    case kRaisedLinearToeFunction:
      return apply([&](float x) {
        return x >= curve.d ? power.Of(base(x), curve.e) : curve.c * x + curve.f;
      });
    default:
      return;
  }
}

}  // namespace lumivane::cmm
