// Curves at the float precision, which has no bounds: they go on beyond 1.0, and below 0 they are
// mirrored through their value at 0.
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
  // Through the value at 0, not through 0 itself: a falling curve, or one that starts above 0,
  // would otherwise leap to the far end of its range just below 0. For a curve through 0 this is
  // plain mirroring, as it is for a curve without a finite value there.
  const auto apply = [&](auto function, float start) {
    const float atZero = std::isfinite(start) ? start : 0.0F;
    MapChannel(buffer, channel_, stride, count, [&](float sample) {
      // Looked up, since a branch would often be mispredicted.
      static constexpr float kSigns[] = {1, -1};
      return atZero + kSigns[sample < 0] * (function(std::abs(sample)) - atZero);
    });
  };

  if (!power_) {
    if (!curve.floatTable) return;
    const float* const samples = curve.floatTable->Float32Data();
    apply([samples](float x) { return Interpolate(samples, x); }, samples[0]);
    return;
  }
  const FloatPower& power = *power_;
  // Where the power segment begins, rounding can push this below 0. That gives 0, as in the curve's
  // table, and not NaN.
  const auto base = [a = double{curve.a}, b = double{curve.b}](float x) { return a * x + b; };
  const float cutOff = -curve.b / curve.a;
  switch (curve.functionType) {
    case kPowerFunction:
      return apply([&](float x) { return power.Of(x); }, 0.0F);
    case kCutOffFunction: {
      const auto function = [&](float x) { return x >= cutOff ? power.Of(base(x)) : 0; };
      return apply(function, function(0.0F));
    }
    case kRaisedCutOffFunction: {
      const auto function = [&](float x) {
        return x >= cutOff ? power.Of(base(x), curve.c) : curve.c;
      };
      return apply(function, function(0.0F));
    }
    case kLinearToeFunction: {
      const auto function = [&](float x) { return x >= curve.d ? power.Of(base(x)) : curve.c * x; };
      return apply(function, function(0.0F));
    }
    case kRaisedLinearToeFunction: {
      const auto function = [&](float x) {
        return x >= curve.d ? power.Of(base(x), curve.e) : curve.c * x + curve.f;
      };
      return apply(function, function(0.0F));
    }
    default:
      return;
  }
}

}  // namespace lumivane::cmm
