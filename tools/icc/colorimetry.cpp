/*
 * Moves colours between spaces through D50-relative XYZ. Chromaticities become XYZ at Y = 1, from
 * which the RGB matrix and its adaptation to D50 are built. Lab passes through Compress on the way
 * in and Expand on the way out, and Scale fits it to the range of a profile's tables. No function
 * keeps state.
 */
#include "tools/icc/colorimetry.h"

#include <cmath>

#include "platform/math/adaptation.h"

namespace lumivane::icc {
namespace {

// Where the cube root of Lab gives way to a straight line.
constexpr double kKnee = 6.0 / 29;

Vector3 ToXYZ(Chromaticity c) { return {c.x / c.y, 1, (1 - c.x - c.y) / c.y}; }

// Both branches give 6/29 at the knee, since 2/29 + 4/29 = 6/29, so the curve has no jump and
// Expand can undo it by testing f against the same knee.
double Compress(double ratio) {
  return ratio > kKnee * kKnee * kKnee ? std::cbrt(ratio) : ratio / (3 * kKnee * kKnee) + 4.0 / 29;
}

double Expand(double f) { return f > kKnee ? f * f * f : 3 * kKnee * kKnee * (f - 4.0 / 29); }

// The legacy factor is 0xFF00 / 0xFFFF: in 16 bits L* 100 lands on 0xFF00, and a* or b* 0 on 128 *
// 256 = 0x8000.
double Scale(LabEncoding encoding) {
  return encoding == LabEncoding::kLegacy ? 65280.0 / 65535 : 1;
}

}  // namespace

Matrix3 AdaptationToD50(Chromaticity white) {
  return AdaptationMatrix(kBradford, ToXYZ(white), kD50).value();
}

Matrix3 RGBToXYZ(const Primaries& primaries) {
  const Matrix3 unscaled =
      Transposed({ToXYZ(primaries.red), ToXYZ(primaries.green), ToXYZ(primaries.blue)});
  // Solves for the amount of each primary that together make the white, so that RGB 1, 1, 1 lands
  // on it once the columns are scaled.
  const Vector3 luminances = Multiply(Inverse(unscaled).value(), ToXYZ(primaries.white));
  return Multiply(AdaptationToD50(primaries.white), Multiply(unscaled, Diagonal(luminances)));
}

double SRGBToLinear(double value) {
  return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double LinearToSRGB(double value) {
  return value <= 0.0031308 ? value * 12.92 : 1.055 * std::pow(value, 1 / 2.4) - 0.055;
}

Vector3 XYZToLab(const Vector3& xyz) {
  const double y = Compress(xyz[1]);
  return {116 * y - 16, 500 * (Compress(xyz[0] / kD50[0]) - y),
          200 * (y - Compress(xyz[2] / kD50[2]))};
}

Vector3 LabToXYZ(const Vector3& lab) {
  const double y = (lab[0] + 16) / 116;
  return {kD50[0] * Expand(y + lab[1] / 500), Expand(y), kD50[2] * Expand(y - lab[2] / 200)};
}

Values EncodeLab(const Vector3& lab, LabEncoding encoding) {
  const double scale = Scale(encoding);
  return {lab[0] / 100 * scale, (lab[1] + 128) / 255 * scale, (lab[2] + 128) / 255 * scale};
}

Vector3 DecodeLab(const Values& values, LabEncoding encoding) {
  const double scale = Scale(encoding);
  return {values[0] / scale * 100, values[1] / scale * 255 - 128, values[2] / scale * 255 - 128};
}

}  // namespace lumivane::icc
