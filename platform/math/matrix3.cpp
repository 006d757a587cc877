/*
 * Inverts a 3x3 matrix by dividing its adjugate by the determinant, and answers nothing when the
 * determinant is too close to zero or not a number.
 */
#include "platform/math/matrix3.h"

#include <cmath>
#include <limits>

namespace lumivane {

std::optional<Matrix3> Inverse(const Matrix3& m) {
  const auto [a, b, c] = m[0];
  const auto [d, e, f] = m[1];
  const auto [g, h, k] = m[2];
  const double det = a * e * k - c * e * g + c * d * h - b * d * k + b * f * g - a * f * h;
  // A NaN compares false with everything, so the size test alone would let it through.
  if (std::isnan(det) || std::abs(det) <= std::numeric_limits<float>::min()) return std::nullopt;
  return Matrix3{{{(e * k - h * f) / det, (h * c - b * k) / det, (b * f - e * c) / det},
                  {(f * g - d * k) / det, (k * a - c * g) / det, (c * d - a * f) / det},
                  {(d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det}}};
}

}  // namespace lumivane
