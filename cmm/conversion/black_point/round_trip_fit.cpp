/*
 * Estimates where a lightness ramp leaves its flat start. The steps whose scaled rise lies in the
 * band become points, a parabola is fitted to them by least squares, and the place where it climbs
 * through zero is the answer. Each stage hands its result to the next and keeps no state. Too few
 * points, or a matrix without a Cholesky factor, end in 0.
 */
#include "cmm/conversion/black_point/round_trip_fit.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <vector>

#include "cmm/core/runtime/samples.h"
#include "cmm/core/runtime/trace.h"
#include "platform/base/numeric.h"

namespace lumivane::cmm {
namespace {

constexpr int kTerms = 3;
// A coefficient that is no larger counts as absent.
constexpr double kNegligible = 1e-6;

// The coefficients of 1, x and x squared.
using Terms = std::array<float, kTerms>;
using Square = std::array<Terms, kTerms>;

struct Point {
  double x;
  double rise;
};

// Empty when the ramp never reaches `high`.
std::vector<Point> PointsInBand(const LightnessRamp& ramp, float low, float high, float scale) {
  std::vector<Point> points;
  // Step 0 is the base that each rise is measured from, so it is no point itself, and the last
  // step is left out too.
  for (uint32_t i = 1; i < kRampSteps - 1; ++i) {
    const float rise = (ramp[i] - ramp[0]) * scale;
    // The ramp never falls, so with a positive scale no later step can come back into the band.
    // For a band from 0.1 to 0.5, rises of 0.05, 0.2, 0.4 and 0.6 give points for 0.2 and 0.4.
    if (rise >= high) return points;
    if (rise >= low) points.push_back({static_cast<double>(i) / (kRampSteps - 1), rise});
  }
  return {};
}

// The lower triangle G with G times its transpose equal to `matrix`, if that is positive definite.
std::optional<Square> CholeskyFactor(const Square& matrix) {
  Square factor = {};
  for (int row = 0; row < kTerms; ++row) {
    for (int column = 0; column <= row; ++column) {
      float rest = matrix[row][column];
      for (int k = 0; k < column; ++k) rest -= factor[row][k] * factor[column][k];
      if (column < row) {
        // The divisor was set in an earlier row and is above 0, or the function would have
        // returned by then.
        factor[row][column] = rest / factor[column][column];
      } else if (rest > 0) {
        factor[row][row] = std::sqrt(rest);
      } else {
        // A rest of 0 or less, or NaN, ends here, before it can reach the square root or become a
        // divisor.
        return std::nullopt;
      }
    }
  }
  return factor;
}

// Forward substitution, then back substitution.
Terms Solve(const Square& factor, Terms values) {
  for (int row = 0; row < kTerms; ++row) {
    for (int k = 0; k < row; ++k) values[row] -= factor[row][k] * values[k];
    values[row] /= factor[row][row];
  }
  for (int row = kTerms - 1; row >= 0; --row) {
    // The indices are swapped because this pass solves with the transpose of the factor.
    for (int k = row + 1; k < kTerms; ++k) values[row] -= factor[k][row] * values[k];
    values[row] /= factor[row][row];
  }
  return values;
}

// Least squares, by the normal equations.
std::optional<Terms> FitParabola(std::span<const Point> points) {
  Square matrix = {};
  Terms values = {};
  for (const Point& point : points) {
    for (int row = 0; row < kTerms; ++row) {
      values[row] += point.rise * std::pow(point.x, row);
      for (int column = 0; column < kTerms; ++column) {
        // A point at x = 0.5 adds 1, 0.5 and 0.25 to the first row, and 0.5, 0.25 and 0.125 to the
        // second.
        matrix[row][column] += std::pow(point.x, row + column);
      }
    }
  }
  const std::optional<Square> factor = CholeskyFactor(matrix);
  if (!factor) return std::nullopt;
  return Solve(*factor, values);
}

// Needs two points or more, as it divides by one less than their number.
double MeanError(const Terms& parabola, std::span<const Point> points) {
  double sum = 0;
  for (const Point& point : points) {
    const double fitted = parabola[0] + (parabola[1] + parabola[2] * point.x) * point.x;
    sum += (point.rise - fitted) * (point.rise - fitted);
  }
  return std::sqrt(sum / static_cast<double>(points.size() - 1));
}

// Where the parabola rises through 0; 0 when it does not.
double RisingRoot(const Terms& parabola) {
  const double constant = parabola[0];
  const double slope = parabola[1];
  const double curvature = parabola[2];
  // Without upward curvature the fit is read as a line: constant -0.1 and slope 0.5 give 0.2.
  if (curvature <= kNegligible) return slope <= kNegligible ? 0 : -constant / slope;
  const double discriminant = slope * slope - 4 * curvature * constant;
  // With positive curvature the larger root is the rising one. Constant 0.03, slope -0.4 and
  // curvature 1 have roots 0.1 and 0.3; the discriminant is 0.04, and (0.2 + 0.4) / 2 gives 0.3.
  return discriminant < 0 ? 0 : (std::sqrt(discriminant) - slope) / (2 * curvature);
}

}  // namespace

int32_t RoundTripBlackPointEstimate(const LightnessRamp& ramp, float low, float high, float scale) {
  const std::vector<Point> points = PointsInBand(ramp, low, high, scale);
  // Three coefficients need at least three points; this also keeps the divisor in MeanError above
  // 0.
  if (points.size() < kTerms) return 0;

  const std::optional<Terms> parabola = FitParabola(points);
  if (!parabola) {
    Trace("BPC : Cholesky decomposition failed\n");
    return 0;
  }
  Trace("BPC : quadfit mean error %f\n", MeanError(*parabola, points) / CMMMaxBits::kOne);
  // A root left of black is negative and becomes 0.
  return std::max(0, RoundToInteger(RisingRoot(*parabola) * CMMMaxBits::kOne));
}

}  // namespace lumivane::cmm
