/*
 * Finds out how a display's colorants were brought to D50 and, unless it was by Bradford, redoes
 * that step with Bradford. AdjustedColorants has GetAdaptationMatrixFromColorants undo each of
 * three methods, then compare the Bradford and von Kries results with a table of primaries. It
 * gets back the method and the colorants before adaptation, and applies the Bradford matrix to
 * those. A matrix that cannot be made or inverted ends in kCMMalformedProfile.
 */
#include "cmm/core/profiles/readaptation.h"

#include <algorithm>
#include <cmath>

#include "platform/base/status.h"
#include "platform/math/adaptation.h"

namespace lumivane::cmm {
namespace {

struct Chromaticity {
  double x;
  double y;
};
using Phosphors = std::array<Chromaticity, 3>;

// Each row is in the order red, green, blue, as in ColorantValues, because the two are compared
// place by place.
constexpr std::array<Phosphors, 9> kKnownPhosphors = {{
    {{{0.7347, 0.2653}, {0.1152, 0.8264}, {0.1566, 0.0177}}},
    {{{0.735, 0.265}, {0.274, 0.717}, {0.167, 0.009}}},
    {{{0.64, 0.33}, {0.29, 0.60}, {0.15, 0.06}}},
    {{{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}}},
    {{{0.67, 0.33}, {0.21, 0.71}, {0.14, 0.08}}},
    {{{0.63, 0.34}, {0.295, 0.605}, {0.155, 0.077}}},
    {{{0.64, 0.33}, {0.21, 0.71}, {0.15, 0.06}}},
    {{{0.63, 0.34}, {0.31, 0.595}, {0.155, 0.07}}},
    {{{0.625, 0.34}, {0.28, 0.595}, {0.155, 0.07}}},
}};

// Compares the direction of a colour and not its brightness. XYZ (0.4125, 0.2127, 0.0193) has the
// sum 0.6445, which gives x = 0.640 and y = 0.330 and fits 0.64, 0.33. A sum of zero fits nothing,
// and is tested first to avoid the division.
bool HasChromaticity(const Vector3& xyz, const Chromaticity& known) {
  constexpr double kTolerance = 0.002;
  const double sum = xyz[0] + xyz[1] + xyz[2];
  return sum != 0 && std::abs(xyz[0] / sum - known.x) < kTolerance &&
         std::abs(xyz[1] / sum - known.y) < kTolerance;
}

// All three colorants must fit the same row; a red from one display and a green from another do
// not count.
bool KnownPhosphorsFit(const ColorantValues& colorants) {
  return std::ranges::any_of(kKnownPhosphors, [&](const Phosphors& known) {
    return std::ranges::equal(colorants, known, HasChromaticity);
  });
}

Matrix3 OrMalformed(const std::optional<Matrix3>& matrix) {
  if (!matrix) Fail(kCMMalformedProfile);
  return *matrix;
}

Matrix3 GetD50AdaptationMTX(const ConeSpace& cones, const Vector3& white) {
  return OrMalformed(AdaptationMatrix(cones, white, kD50));
}
Matrix3 MakeMTXLinearToD50(const Vector3& white) { return GetD50AdaptationMTX(kXYZScaling, white); }
Matrix3 MakeMTXVKriesToD50(const Vector3& white) { return GetD50AdaptationMTX(kVonKries, white); }
Matrix3 MakeMTXBradfordToD50(const Vector3& white) { return GetD50AdaptationMTX(kBradford, white); }

ColorantValues ApplyMatrix(const Matrix3& matrix, ColorantValues colorants) {
  for (Vector3& xyz : colorants) xyz = Multiply(matrix, xyz);
  return colorants;
}

ColorantValues ApplyInvMatrix(const Matrix3& matrix, const ColorantValues& colorants) {
  return ApplyMatrix(OrMalformed(Inverse(matrix)), colorants);
}

// The colorants as they were before an adaptation to D50, and how they were adapted.
struct Unadapted {
  // Points at one of the shared constants, never at a copy, since AdjustedColorants compares the
  // address.
  const ConeSpace* method;
  ColorantValues colorants;
};

// The method whose undoing gives known primaries, Bradford before von Kries. Plain scaling is also
// assumed when none does. Every method is tried, so that a white none can use is always refused.
Unadapted GetAdaptationMatrixFromColorants(const ColorantValues& colorants, const Vector3& white) {
  const ColorantValues beforeScaling = ApplyInvMatrix(MakeMTXLinearToD50(white), colorants);
  const ColorantValues beforeVonKries = ApplyInvMatrix(MakeMTXVKriesToD50(white), colorants);
  const ColorantValues beforeBradford = ApplyInvMatrix(MakeMTXBradfordToD50(white), colorants);
  if (KnownPhosphorsFit(beforeBradford)) return {&kBradford, beforeBradford};
  if (KnownPhosphorsFit(beforeVonKries)) return {&kVonKries, beforeVonKries};
  return {&kXYZScaling, beforeScaling};
}

}  // namespace

std::optional<ColorantValues> AdjustedColorants(const ColorantValues& colorants,
                                                const Vector3& white) {
  const Unadapted found = GetAdaptationMatrixFromColorants(colorants, white);
  if (found.method == &kBradford) return std::nullopt;
  // The white is the same one that the undoing used, so only the method changes.
  return ApplyMatrix(MakeMTXBradfordToD50(white), found.colorants);
}

}  // namespace lumivane::cmm
