// Arithmetic that is defined for every input: sizes that cannot wrap, conversions that saturate.
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <utility>

#include "platform/base/status.h"

namespace lumivane {

// Sizes inside a profile have 32 bits; a result that needs more throws `failure`.
inline uint32_t CheckedSize(uint64_t size, CMStatus failure = kCMMalformedProfile) {
  Require(std::in_range<uint32_t>(size), failure);
  return static_cast<uint32_t>(size);
}

inline uint32_t CheckedAdd(uint64_t a, uint64_t b, CMStatus failure = kCMMalformedProfile) {
  uint32_t sum = 0;
  Require(!__builtin_add_overflow(a, b, &sum), failure);
  return sum;
}

inline uint32_t CheckedMultiply(uint64_t a, uint64_t b, CMStatus failure = kCMMalformedProfile) {
  uint32_t product = 0;
  Require(!__builtin_mul_overflow(a, b, &product), failure);
  return product;
}

inline uint32_t CheckedPower(uint32_t base, uint32_t exponent,
                             CMStatus failure = kCMMalformedProfile) {
  uint32_t power = 1;
  for (uint32_t i = 0; i < exponent; ++i) power = CheckedMultiply(power, base, failure);
  return power;
}

// In 64 bits, so that no 32-bit size wraps.
constexpr uint64_t RoundUp(uint64_t size, uint64_t multiple) {
  return (size + multiple - 1) / multiple * multiple;
}

// Like std::clamp, but NaN gives `low`.
template <std::floating_point Real>
constexpr Real ClampReal(Real value, Real low, Real high) {
  return value > low ? (value < high ? value : high) : low;
}

// Cuts the fraction off. Values beyond the type's range give its limits, NaN gives 0.
template <std::integral Integer>
constexpr Integer SaturatingCast(double value) {
  using Limits = std::numeric_limits<Integer>;
  if (value >= static_cast<double>(Limits::max())) return Limits::max();
  if (value > static_cast<double>(Limits::min())) return static_cast<Integer>(value);
  return value < 0 ? Limits::min() : 0;
}

// Rounds halves away from zero, and saturates.
template <std::integral Integer = int32_t>
constexpr Integer RoundToInteger(double value) {
  return SaturatingCast<Integer>(value < 0 ? value - 0.5 : value + 0.5);
}

inline constexpr CMFixed kFixedOne = 0x10000;

constexpr double FixedToDouble(CMFixed value) { return static_cast<double>(value) / kFixedOne; }
constexpr CMFixed DoubleToFixed(double value) { return RoundToInteger(value * kFixedOne); }

}  // namespace lumivane
