// XYZ as luminance and chromaticity, and as fixed-point numbers.
#include "platform/base/bytes.h"
#include "platform/base/numeric.h"
#include "services/colour/integer/color_loop.h"

namespace lumivane {
namespace {

using PackedXYZ = std::array<uint16_t, 3>;
using FixedXYZ = std::array<CMFixed, 3>;

// Adds a fraction bit that repeats the last, so that all ones stay all ones.
int32_t Widen(int64_t value) { return static_cast<int32_t>(2 * value + (value & 1)); }

Components XYZToYxy(const Components& xyz, Clipper& clip) {
  const int64_t sum = xyz[0] + xyz[1] + xyz[2];
  // Black has no chromaticity, and the sum is the divisor below.
  if (sum == 0) return {};
  const auto share = [&](int64_t component) {
    return std::min<int64_t>(component * kFixedOne / sum, UINT16_MAX);
  };
  // Widen doubles the luminance, so 32767 is the most that still fits a word, as 65535.
  const int64_t luminance = clip(xyz[1], INT16_MAX);
  return {Widen(luminance), share(xyz[0]), share(luminance)};
}

Components YxyToXYZ(const Components& yxy, Clipper& clip) {
  constexpr int kFractionBits = 14;
  const auto [wideLuminance, x, y] = yxy;
  // Drops the bit that Widen added.
  const int64_t luminance = wideLuminance >> 1;
  if (luminance == 0) return {};
  // A luminance without a y would need an endless X and Z, so Y is kept alone and the colour is
  // reported as clipped.
  if (y == 0) {
    clip.Note();
    return {0, luminance, 0};
  }
  // This is Y over y with 14 fraction bits, and it truncates. Y 10000 with x 26214 and y 32768
  // gives 5000, then X 7999 and Z 1999. Where x and y add up to more than 65535, Z comes out
  // negative and is clipped to 0.
  const int64_t scale = (luminance << kFractionBits) / y;
  return {clip((scale * x) >> kFractionBits), luminance,
          clip((scale * (UINT16_MAX - x - y)) >> kFractionBits)};
}

uint16_t Narrow(CMFixed value, Clipper& clip) {
  const int64_t held = clip(static_cast<uint32_t>(value), 2 * kFixedOne - 1);
  // The largest held value, 131071, rounds up to 65536. It was in range, so it is brought back to
  // 65535 without a report.
  return std::min<int64_t>((held + 1) >> 1, UINT16_MAX);
}

}  // namespace
}  // namespace lumivane

using namespace lumivane;

CMStatus CMConvertXYZToYxy(const CMColor* source, CMColor* destination, uint32_t count) {
  return ConvertAndClip(source, destination, count, XYZToYxy);
}

CMStatus CMConvertYxyToXYZ(const CMColor* source, CMColor* destination, uint32_t count) {
  return ConvertAndClip(source, destination, count, YxyToXYZ);
}

CMStatus CMConvertXYZToFixedXYZ(const uint16_t source[][3], CMFixed destination[][3],
                                uint32_t count) {
  if (!HasArrays(source, destination, count)) return kCMBadParameter;
  // From the end, or in place the wider results would overwrite colours that are still to be read.
  for (uint32_t i = count; i-- != 0;) {
    // The colour is loaded whole before anything is stored, since in place the first colour shares
    // its bytes with its own result.
    const auto [x, y, z] = Load<PackedXYZ>(source[i]);
    Store(destination[i], FixedXYZ{Widen(x), Widen(y), Widen(z)});
  }
  return kCMSuccess;
}

CMStatus CMConvertFixedXYZToXYZ(const CMFixed source[][3], uint16_t destination[][3],
                                uint32_t count) {
  if (!HasArrays(source, destination, count)) return kCMBadParameter;
  Clipper clip;
  // Going forwards suits an array converted in place: six bytes are written for twelve read, so
  // the writing never reaches a colour that is still to come.
  for (uint32_t i = 0; i < count; ++i) {
    const auto [x, y, z] = Load<FixedXYZ>(source[i]);
    Store(destination[i], PackedXYZ{Narrow(x, clip), Narrow(y, clip), Narrow(z, clip)});
  }
  return clip.Status();
}
