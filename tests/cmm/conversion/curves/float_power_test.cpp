#include "cmm/conversion/curves/float_power.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace lumivane::cmm {
namespace {

// The estimate alone gives a neighbouring float for some dozens of these bases.
TEST(FloatPower, GivesTheFloatsOfTheStandardPowerBitForBit) {
  std::mt19937 random;
  std::uniform_real_distribution<double> octave(-32, 6);
  for (const double exponent : {1 / 2.6, 1 / 1.8, 1.0, 2.2, 2.4, 4.5, 5.5, 40.0, 0.0, -1.5}) {
    const FloatPower power(exponent);
    for (int i = 0; i < 200000; ++i) {
      const double base = i == 0 ? 0 : std::exp2(octave(random));
      const double lift = i % 2 == 0 ? 0 : -0.055;
      const auto expected = static_cast<float>(std::pow(base, exponent) + lift);
      if (power.Of(base, lift) != expected) FAIL() << base << " to the " << exponent;
    }
  }
}

}  // namespace
}  // namespace lumivane::cmm
