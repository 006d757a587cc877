// RGB, gray and the two spaces that have a hue.
#include <algorithm>
#include <cmath>

#include "platform/base/numeric.h"
#include "services/colour/float_bitmaps/steps.h"
#include "services/colour/hue_sectors.h"

namespace lumivane {
namespace {

constexpr double kTurn = 360;
constexpr double kSector = kTurn / kHueSectors;
constexpr double kSmallestChroma = 1e-5;
// The weights add up to 1, so white stays 1.
constexpr Vector3 kGrayWeights = {0.3, 0.59, 0.11};

double Unit(double value) { return ClampReal(value, 0.0, 1.0); }
Vector3 Unit(const Vector3& rgb) { return {Unit(rgb[0]), Unit(rgb[1]), Unit(rgb[2])}; }

// Keeps the sign.
double LessThanATurn(double hue) { return std::isfinite(hue) ? std::fmod(hue, kTurn) : 0; }

// What HSV and HLS have in common: a hue, and the smallest and largest of red, green and blue.
struct HueAndRange {
  // In degrees. FromRGB gives 0 for grays; a caller's hue may lie outside one turn, and ToRGB
  // wraps it.
  double hue;
  double low;
  double high;

  double Chroma() const { return high - low; }
  bool IsGray() const { return Chroma() < kSmallestChroma; }
};

HueAndRange FromRGB(const Vector3& rgb) {
  const auto [red, green, blue] = Unit(rgb);
  HueAndRange color = {0, std::min({red, green, blue}), std::max({red, green, blue})};
  if (color.IsGray()) return color;

  // On a tie red wins over green, and green over blue. Yellow (1, 1, 0) thus counts from red and
  // lands one sector up.
  if (color.high == red) {
    // Between blue and red the difference is negative, and a whole turn is added to keep the hue
    // positive: magenta (1, 0, 1) lies one sector below 360.
    color.hue = kSector * (green - blue) / color.Chroma() + (blue > green ? kTurn : 0);
  } else if (color.high == green) {
    color.hue = kSector * (blue - red) / color.Chroma() + kTurn / 3;
  } else {
    color.hue = kSector * (red - green) / color.Chroma() + 2 * kTurn / 3;
  }
  return color;
}

Vector3 ToRGB(const HueAndRange& color) {
  const double hue = LessThanATurn(color.hue);
  // fmod keeps the sign, so -30 is still negative here and becomes 330.
  const double sectors = (hue < 0 ? hue + kTurn : hue) / kSector;
  const auto sector = static_cast<uint32_t>(sectors);
  // The whole part picks the sector and the fraction says how far into it: 1.5 sectors means
  // sector 1 and half the chroma.
  return RGBInSector(sector, color.low, color.high, (sectors - sector) * color.Chroma());
}

double ValueOfHLS(double lightness, double saturation) {
  return lightness <= 0.5 ? lightness * (1 + saturation)
                          : lightness + saturation - lightness * saturation;
}

}  // namespace

Vector3 conv_RGB_to_Gray(const Vector3& rgb) { return {Dot(kGrayWeights, Unit(rgb))}; }

Vector3 conv_RGB_to_HSV(const Vector3& rgb) {
  const HueAndRange color = FromRGB(rgb);
  return {color.hue, color.IsGray() ? 0 : color.Chroma() / color.high, color.high};
}

Vector3 conv_RGB_to_HLS(const Vector3& rgb) {
  const HueAndRange color = FromRGB(rgb);
  const double sum = color.high + color.low;
  // The divisor cannot be 0 for a colour that is not gray, since both sum and 2 - sum are at least
  // the chroma.
  return {color.hue, sum / 2, color.IsGray() ? 0 : color.Chroma() / (sum > 1 ? 2 - sum : sum)};
}

Vector3 conv_HSV_to_RGB(const Vector3& hsv) {
  const double value = Unit(hsv[2]);
  return ToRGB({hsv[0], value * (1 - Unit(hsv[1])), value});
}

Vector3 conv_HLS_to_RGB(const Vector3& hls) {
  const double lightness = Unit(hls[1]);
  const double value = ValueOfHLS(lightness, Unit(hls[2]));
  return ToRGB({hls[0], 2 * lightness - value, value});
}

Vector3 conv_HLS_to_HSV(const Vector3& hls) {
  const double lightness = Unit(hls[1]);
  const double value = ValueOfHLS(lightness, Unit(hls[2]));
  // This is (value - low) / value with low = 2 * lightness - value. Lightness 0.75 and value 0.875
  // give about 0.286. Black would divide by 0 and gets 0.
  return {LessThanATurn(hls[0]), value > 0 ? 2 - 2 * lightness / value : 0, value};
}

Vector3 conv_HSV_to_HLS(const Vector3& hsv) {
  const double saturation = Unit(hsv[1]);
  const double value = Unit(hsv[2]);
  const double lightness = (1 - saturation / 2) * value;
  // The chroma over the HLS divisor, with value cancelled out. In the second case value is above
  // 0.5, so 2 / value is finite. White (saturation 0, value 1) makes the divisor 0, hence the test
  // below.
  const double divisor = lightness <= 0.5 ? 2 - saturation : 2 / value - 2 + saturation;
  return {LessThanATurn(hsv[0]), lightness, divisor > 0 ? saturation / divisor : 0};
}

}  // namespace lumivane
