/*
 * Checks that FloatPower rounds a power plus a lift to the same float as std::pow in double. Each
 * round works back from a point halfway between neighbouring floats to the base that leads there.
 */
#include "cmm/conversion/curves/float_power.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace lumivane::cmm {
namespace {

// The results aimed at lie close to halfway between two floats, where an estimate goes wrong.
TEST(FloatPower, GivesTheFloatsOfTheStandardPowerBitForBit) {
  std::mt19937 random;
  std::uniform_real_distribution<double> octave(-32, 6);
  std::uniform_real_distribution<double> miss(1 - 0x1p-32, 1 + 0x1p-32);
  for (const double exponent : {1 / 2.6, 1 / 1.8, 1.0, 2.2, 2.4, 4.5, 5.5, 40.0, -1.5}) {
    const FloatPower power(exponent);
    for (int i = 0; i < 20000; ++i) {
      // Half the rounds subtract an offset, which must be added before the result is rounded to
      // float.
      const double lift = i % 2 == 0 ? 0 : -0.055;
      const auto near = static_cast<float>(std::exp2(octave(random) * exponent) + lift);
      const double halfway = (double{near} + std::nextafter(near, INFINITY)) / 2;
      // The random factor moves the target by at most 2^-32, to either side.
      const double base = std::pow(std::abs(halfway - lift) * miss(random), 1 / exponent);
      ASSERT_EQ(power.Of(base, lift), static_cast<float>(std::pow(base, exponent) + lift))
          << base << " to the " << exponent;
    }
  }
}

}  // namespace
}  // namespace lumivane::cmm
