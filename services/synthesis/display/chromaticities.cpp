/*
 * Turns display primaries and a white, given as x and y, into XYZ, and supplies the named sets,
 * plausibility tests and daylight formula that help to choose them. CheckPhosphors only judges,
 * and ConvertSpecToXYZ does not call it: the conversion refuses just what it cannot compute. A
 * caller that wants believable primaries has to ask first.
 */
#include "services/synthesis/display/chromaticities.h"

#include <cmath>

#include "platform/base/status.h"

namespace lumivane {
namespace {

struct PhosphorSet {
  std::string_view name;
  Phosphors phosphors;
};

constexpr Phosphors kStudioPhosphors = {{0.64, 0.33}, {0.3, 0.6}, {0.15, 0.06}};
constexpr Phosphors kSpectralPhosphors = {{0.7347, 0.2653}, {0.1152, 0.8264}, {0.1566, 0.0177}};

constexpr PhosphorSet kPhosphorSets[] = {
    {"P22-EBU", kTypicalPhosphors},
    {"HDTV", kTypicalPhosphors},
    {"CCIR709", kStudioPhosphors},
    {"sRGB", kStudioPhosphors},
    {"AdobeRGB98", {{0.64, 0.33}, {0.21, 0.71}, {0.15, 0.06}}},
    {"WideRGB", kSpectralPhosphors},
    {"700/525/450nm", kSpectralPhosphors},
    {"Trinitron", {{0.625, 0.34}, {0.28, 0.595}, {0.155, 0.07}}}};

// The second test says that z, which is 1 - x - y, is positive.
bool IsColor(Chromaticity c) { return c.x > 0 && c.x + c.y < 1; }
bool IsRed(Chromaticity c) { return c.x - 2 * c.y < 0.2 && c.x + c.y > 0.7 && c.y < c.x; }
bool IsGreen(Chromaticity c) { return c.x + c.y > 0.6 && c.y > c.x; }
bool IsBlue(Chromaticity c) { return c.x - 2 * c.y < 0.2 && c.x + c.y < 0.5 && c.y - c.x < 0.2; }
bool IsWhite(Chromaticity c) {
  return c.x + c.y > 0.4 && c.x + c.y < 0.9 && std::abs(c.x - c.y) < 0.1;
}

// Twice the triangle's area, with the sign of its direction.
double Area(Chromaticity a, Chromaticity b, Chromaticity c) {
  // Swapping two corners flips the sign. ConvertSpecToXYZ only uses quotients of two such areas,
  // so the order in which the primaries run round the triangle does not matter.
  return a.y * (b.x - c.x) - b.y * (a.x - c.x) + c.y * (a.x - b.x);
}

Vector3 ToXYZ(Chromaticity color, double luminance) {
  // y is the divisor below. Zero, infinity and NaN all fail the test.
  Require(std::isnormal(color.y), kCMBadParameter);
  return {color.x * luminance / color.y, luminance, (1 - color.x - color.y) * luminance / color.y};
}

}  // namespace

// The name must match exactly, including case.
std::optional<Phosphors> FindPhosphorSet(std::string_view name) {
  for (const PhosphorSet& set : kPhosphorSets) {
    if (set.name == name) return set.phosphors;
  }
  return std::nullopt;
}

bool CheckPhosphors(const Phosphors& phosphors, Chromaticity white) {
  return IsColor(phosphors.red) && IsRed(phosphors.red) && IsColor(phosphors.green) &&
         IsGreen(phosphors.green) && IsColor(phosphors.blue) && IsBlue(phosphors.blue) &&
         IsWhite(white);
}

Chromaticity GetXYFromTemp(uint16_t kelvin) {
  constexpr uint16_t kLowest = 4000;
  constexpr uint16_t kFirstOfUpperFit = 7000;
  constexpr uint16_t kHighest = 24999;
  // The standard daylights were named before the second radiation constant was revised.
  constexpr double kRevision = 1.000556328233658;
  // The (0, 0) returned here is no usable white: ConvertSpecToXYZ throws on its zero y.
  if (kelvin < kLowest || kelvin > kHighest) return {};

  // 6500 becomes about 6503.6, which gives x = 0.3127 and y = 0.3290. The choice between the fits
  // goes by the temperature as passed, not by the corrected one.
  const double t = kelvin * kRevision;
  const double x = kelvin < kFirstOfUpperFit
                       ? -4.607e9 / (t * t * t) + 2.9678e6 / (t * t) + 99.11 / t + 0.244063
                       : -2.0064e9 / (t * t * t) + 1.9018e6 / (t * t) + 247.48 / t + 0.23704;
  return {x, -3 * x * x + 2.87 * x - 0.2751};
}

DisplayXYZ ConvertSpecToXYZ(const Phosphors& phosphors, Chromaticity white) {
  const auto [red, green, blue] = phosphors;
  // White's y is multiplied in because each share of luminance is an area ratio times the
  // primary's y over the white's. For the sRGB primaries and a white of (0.3127, 0.329), red gets
  // -0.0475 * 0.33 / -0.0737, about 0.213.
  const double whole = Area(red, green, blue) * white.y;
  // One test covers primaries on a line and a white with y of 0, since either makes the product 0.
  Require(std::isnormal(whole) && std::isfinite(white.x), kCMBadParameter);
  // A primary's share in the white is that of the triangle opposite it in the whole gamut.
  return {{ToXYZ(red, Area(white, green, blue) * red.y / whole),
           ToXYZ(green, Area(red, white, blue) * green.y / whole),
           ToXYZ(blue, Area(red, green, white) * blue.y / whole)},
          ToXYZ(white, 1)};
}

}  // namespace lumivane
