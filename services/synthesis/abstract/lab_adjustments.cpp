/*
 * Applies the adjustments to one Lab colour in place. The hue limits are tested first, and a
 * colour outside them is left untouched. Then the tint shifts b*, and the saturation and hue
 * settings work on the chroma and hue that result, while brightness changes L* on its own.
 * Settings that are absent read as 0.
 */
#include "services/synthesis/abstract/lab_adjustments.h"

#include <algorithm>
#include <cmath>

#include "lumivane/synthesis.h"
#include "services/synthesis/parameters.h"

namespace lumivane {
namespace {

constexpr double kDegreesPerRadian = 57.29577950560105;
constexpr double kRadiansPerDegree = 0.017453292522222223;
constexpr double kWhite = 100;
constexpr double kMidGray = 50;
constexpr double kFullChroma = 130;  // what more saturation approaches

double HueOf(double a, double b) { return std::atan2(b, a) * kDegreesPerRadian; }

// In single precision, so that the hue of an axis is exactly a limit such as 90.
bool IsWithinLimits(float hue, const LabAdjustments& settings) {
  // Hues run from -180 to 180. Limits of 90 and -90 wrap around, and accept 90 to 180 and -180 to
  // -90. Equal limits, such as the default 0 and 0, accept every hue.
  const double first = settings.limitHueMin;
  const double last = settings.limitHueMax;
  return first < last ? hue >= first && hue <= last : hue >= first || hue <= last;
}

// Blends the three settings linearly by lightness. At L* 75 the tone is 0.5, so b* moves by half
// of `lights` and half of `mids`; at 50 by `mids` alone.
float Tinted(float b, double lightness, const ByTone& tint) {
  const double tone = lightness / kMidGray - 1;  // from -1 to 1
  b = static_cast<float>(b + std::max(0.0, tone) * tint.lights);
  b = static_cast<float>(b + std::max(0.0, 1 - std::abs(tone)) * tint.mids);
  return static_cast<float>(b + std::max(0.0, -tone) * tint.darks);
}

// Negative settings scale: -50 halves the chroma and -100 removes it. Positive ones bend it
// towards the limit: chroma 65 at a setting of 50 has exponent 2 and gives 130 - 130 * 0.25 =
// 97.5. Chroma of 130 or more is returned early, as the power would get a base that is not
// positive.
double Saturated(double chroma, double saturation) {
  if (saturation <= 0) return chroma * (saturation / 100 + 1);
  if (chroma >= kFullChroma) return chroma;
  return kFullChroma - kFullChroma * std::pow(1 - chroma / kFullChroma, saturation / 50 + 1);
}

// A power curve through the three lightnesses that become black, mid gray and white.
double Brightened(double lightness, const ByTone& brightness) {
  // With `darks` at 10, black lies at -10, so L* 0 already comes out lighter.
  const double black = -brightness.darks;
  const double range = kWhite - brightness.lights - black;
  const double position = (lightness - black) / range;
  if (position < 0) return 0;
  if (position > 1) return kWhite;
  // The exponent is chosen so that `middle` maps to one half. With only `mids` set, to 10,
  // `middle` is 0.4 and L* 40 becomes 50.
  const double middle = (kMidGray - brightness.mids - black) / range;
  return kWhite * std::pow(position, -std::log(0.5) / std::log(1 / middle));
}

}  // namespace

LabAdjustments ReadLabAdjustments(const PXDictionary& keys) {
  const auto read = [&](std::string_view key) { return GetSpecDoub(keys, key).value_or(0); };
  // The single tint key overrides the three separate ones: 20 means 0 in the darks, 20 in the mids
  // and 10 in the lights.
  const std::optional<double> tint = GetSpecDoub(keys, kCMKeyTint);
  return {.brightness = {read(kCMKeyBrightnessDarks), read(kCMKeyBrightnessMids),
                         read(kCMKeyBrightnessLights)},
          .tint = tint
                      ? ByTone{0, *tint, *tint / 2}
                      : ByTone{read(kCMKeyTintDarks), read(kCMKeyTintMids), read(kCMKeyTintLights)},
          .hue = read(kCMKeyHue),
          .saturation = read(kCMKeySaturation),
          .limitHueMin = read(kCMKeyLimitHueMin),
          .limitHueMax = read(kCMKeyLimitHueMax)};
}

void _LabToLabValsProc(float* L, float* a, float* b, void* adjustments) {
  const auto& settings = *static_cast<const LabAdjustments*>(adjustments);
  if (!IsWithinLimits(static_cast<float>(HueOf(*a, *b)), settings)) return;

  // Uses the original L*, so it has to come before brightness is stored. The hue is measured again
  // below because the tint has moved it.
  const double tinted = Tinted(*b, *L, settings.tint);
  const double chroma = Saturated(std::hypot(*a, tinted), settings.saturation);
  const double hue = (HueOf(*a, tinted) + settings.hue) * kRadiansPerDegree;
  *L = static_cast<float>(Brightened(*L, settings.brightness));
  *a = static_cast<float>(chroma * std::cos(hue));
  *b = static_cast<float>(chroma * std::sin(hue));
}

}  // namespace lumivane
