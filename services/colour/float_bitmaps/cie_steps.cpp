// XYZ and the spaces that the CIE derives from it.
#include <algorithm>
#include <cmath>

#include "platform/math/adaptation.h"
#include "services/colour/float_bitmaps/steps.h"

namespace lumivane {
namespace {

// The chromaticity of D50.
constexpr double kWhiteU = 0.2091665;
// 9Y / (X + 15Y + 3Z) for the white 0.9642, 1, 0.8249, which is 9 / 18.4389. kWhiteU is 4X over
// the same sum.
constexpr double kWhiteV = 0.48809853;
// X / (X + Y + Z) for the same white: 0.9642 / 2.7891. It must change together with the other
// three if the white does.
constexpr double kWhiteX = 0.3457029;
constexpr double kWhiteY = 0.3585386;

constexpr double kNegligible = 0.001;
constexpr double kSmallestLuvSum = 1e-5;

// Lightness is a cube root, but for a straight piece near black. Lab and Luv round its constants
// each in their own way.
constexpr double kLabExponent = 0.3333;
constexpr double kLabKnee = 0.008856;
constexpr double kLabKneeRoot = 0.20696;
constexpr double kLabSlope = 7.787;
constexpr double kLabIntercept = 16.0 / 116;
constexpr double kLuvExponent = 0.333333;
constexpr double kLuvKnee = 216.0 / 24389;
// Both pieces meet here: 216/24389 times 24389/27 is 8, and (8 + 16) / 116 cubed is 216/24389
// again.
constexpr double kLuvKneeLightness = 8;
constexpr double kLuvSlope = 24389.0 / 27;

double Cube(double value) { return value * value * value; }
double LightnessOfRoot(double root) { return 116 * root - 16; }
double RootOfLightness(double lightness) { return (lightness + 16) / 116; }

// Black lands on the straight piece: a ratio of 0 gives 16/116, which LightnessOfRoot turns into
// exactly L* 0, up to rounding.
double LabRoot(double ratio) {
  return ratio > kLabKnee ? std::pow(ratio, kLabExponent) : kLabSlope * ratio + kLabIntercept;
}

double LabRatio(double root) {
  // Roots under 16/116 would give a negative ratio. A root of 0.1, possible with a strong a* or
  // b*, becomes 0.
  return std::max(0.0, root > kLabKneeRoot ? Cube(root) : (root - kLabIntercept) / kLabSlope);
}

}  // namespace

Vector3 conv_XYZ_to_Lab(const Vector3& xyz) {
  auto [x, y, z] = xyz;
  if (std::abs(x - y) < kNegligible && std::abs(z - y) < kNegligible) x = z = y;
  const double root = LabRoot(y);
  return {LightnessOfRoot(root), 500 * (LabRoot(x / kD50[0]) - root),
          200 * (root - LabRoot(z / kD50[2]))};
}

Vector3 conv_Lab_to_XYZ(const Vector3& lab) {
  const auto [lightness, a, b] = lab;
  const double root = RootOfLightness(lightness);
  return {kD50[0] * LabRatio(root + a / 500), LabRatio(root), kD50[2] * LabRatio(root - b / 200)};
}

Vector3 conv_XYZ_to_Luv(const Vector3& xyz) {
  const auto [x, y, z] = xyz;
  const double lightness =
      y > kLuvKnee ? LightnessOfRoot(std::pow(y, kLuvExponent)) : y * kLuvSlope;
  const double sum = x + 15 * y + 3 * z;
  // Near black the divisions below would blow up, so the colour keeps its lightness and loses its
  // chroma.
  if (sum < kSmallestLuvSum) return {lightness, 0, 0};
  return {lightness, 13 * lightness * (4 * x / sum - kWhiteU),
          13 * lightness * (9 * y / sum - kWhiteV)};
}

Vector3 conv_Luv_to_XYZ(const Vector3& luv) {
  const double lightness = luv[0];
  const double y =
      lightness > kLuvKneeLightness ? Cube(RootOfLightness(lightness)) : lightness / kLuvSlope;
  // Without lightness, u and v cannot be recovered by division, so the white's chromaticity stands
  // in.
  const bool hasChroma = lightness > kNegligible;
  const double u = kWhiteU + (hasChroma ? luv[1] / (13 * lightness) : 0);
  const double v = kWhiteV + (hasChroma ? luv[2] / (13 * lightness) : 0);
  // Y / (4v) is the factor shared by X and Z. For white it is 1 / 1.9524, about 0.5122, so X is 9
  // * 0.2092 * 0.5122, or 0.9642.
  const double scale = v != 0 ? y / (4 * v) : 0;
  return {std::max(0.0, 9 * u * scale), std::max(0.0, y),
          std::max(0.0, (12 - 3 * u - 20 * v) * scale)};
}

Vector3 conv_XYZ_to_Yxy(const Vector3& xyz) {
  const auto [x, y, z] = xyz;
  const double sum = x + y + z;
  // Black has no chromaticity of its own and takes the white's, which avoids dividing by almost
  // nothing.
  return sum > kNegligible ? Vector3{y, x / sum, y / sum} : Vector3{y, kWhiteX, kWhiteY};
}

Vector3 conv_Yxy_to_XYZ(const Vector3& yxy) {
  const auto [luminance, x, y] = yxy;
  // Y / y is the sum X + Y + Z. For Y 0.5, x 0.25 and y 0.5 the sum is 1, so X is 0.25 and Z is
  // 0.25.
  if (y > kNegligible) return {luminance * x / y, luminance, luminance * (1 - x - y) / y};
  return {luminance, luminance, luminance};
}

}  // namespace lumivane
