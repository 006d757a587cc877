/*
 * Fills the tables once per exponent, so that Of mostly just looks up and multiplies, and keeps
 * std::pow for the rest.
 */
#include "cmm/conversion/curves/float_power.h"

#include <cmath>

namespace lumivane::cmm {

FloatPower::FloatPower(double exponent) : exponent_(exponent) {
  // Negated so that NaN returns here too. With `octaves_` still 0, Of sends every base to Exactly.
  if (!(exponent > 0 && exponent <= kLargestExponent)) return;
  octaves_ = kOctaves;
  for (int i = 0; i < kOctaves; ++i) {
    octavePowers_[i] = std::pow(std::ldexp(1.0, kLowestOctave + i), exponent);
  }
  for (int i = 0; i < kPieces; ++i) {
    const double middle = 1 + (i + 0.5) / kPieces;
    pieces_[i] = {1 / middle, std::pow(middle, exponent)};
  }
  series_[0] = 1;
  for (int i = 1; i < kSeriesTerms; ++i) series_[i] = series_[i - 1] * (exponent - (i - 1)) / i;
}

float FloatPower::Exactly(double base, double lift) const {
  const double power = std::pow(base, exponent_);
  return static_cast<float>((base < 0 && std::isnan(power) ? 0 : power) + lift);
}

}  // namespace lumivane::cmm
