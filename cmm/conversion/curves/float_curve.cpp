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

// (ax + b)^g. Where the segment begins, rounding can push the base below 0: that gives 0, as in the
// curve's table, and not NaN.
double PowerSegment(const CMMFloatLutInfo& curve, float x) {
  const double base = double{curve.a} * x + curve.b;
  const double power = std::pow(base, double{curve.gamma});
  return base < 0 && std::isnan(power) ? 0 : power;
}

}  // namespace

void CMMConvLut::ConvertFloat(CMMFloatBits& buffer, uint32_t stride, uint32_t count) const {
  const CMMFloatLutInfo& curve = floatInfo_;
  const auto apply = [&](auto function) {
    MapChannel(buffer, channel_, stride, count, [&](float sample) {
      static constexpr float kSigns[] = {
          1, -1};  // looked up, since a branch would often be mispredicted
      return kSigns[sample < 0] * static_cast<float>(function(std::abs(sample)));
    });
  };

  if (curve.kind == CMMFloatLutKind::kSampled) {
    if (!curve.floatTable) return;
    apply([samples = curve.floatTable->Float32Data()](float x) { return Interpolate(samples, x); });
    return;
  }
  const float cutOff = -curve.b / curve.a;
  switch (curve.functionType) {
    case kPowerFunction:
      return apply([&](float x) { return std::pow(double{x}, double{curve.gamma}); });
    case kCutOffFunction:
      return apply([&](float x) { return x >= cutOff ? PowerSegment(curve, x) : 0; });
    case kRaisedCutOffFunction:
      return apply([&](float x) { return (x >= cutOff ? PowerSegment(curve, x) : 0) + curve.c; });
    case kLinearToeFunction:
      return apply([&](float x) { return x >= curve.d ? PowerSegment(curve, x) : curve.c * x; });
    case kRaisedLinearToeFunction:
      return apply([&](float x) {
        return x >= curve.d ? PowerSegment(curve, x) + curve.e : curve.c * x + curve.f;
      });
    default:
      return;
  }
}

}  // namespace lumivane::cmm
