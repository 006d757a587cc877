// The arithmetic that all fixed-point matrices share.
#pragma once

#include <algorithm>

#include "cmm/conversion/matrices/matrix.h"
#include "platform/base/numeric.h"

namespace lumivane::cmm {

inline constexpr int kCoefficientBits = 16;
// From a coefficient's scale to that of a Max sample.
inline constexpr int32_t kCoefficientToMax = CMMMaxBits::kOne / kFixedOne;

inline constexpr FixedColor kMaxWhite = {CMMMaxBits::kOne, CMMMaxBits::kOne, CMMMaxBits::kOne};
inline constexpr FixedColor wpXYZ = {kCodedD50[0] * kCoefficientToMax,
                                     kCodedD50[1] * kCoefficientToMax,
                                     kCodedD50[2] * kCoefficientToMax};

// Products are added without a sign, so that even absurd numbers have a defined sum.
constexpr uint64_t Product(int64_t coefficient, int64_t value) {
  return static_cast<uint64_t>(coefficient) * static_cast<uint64_t>(value);
}

constexpr int64_t RoundProducts(uint64_t sum) {
  return static_cast<int64_t>(sum + kFixedOne / 2) >> kCoefficientBits;
}

// One row of a matrix applied to a colour; the result has the colour's scale.
template <class Value>
constexpr int64_t ApplyRow(const FixedColor& row, const std::array<Value, kMatrixChannels>& color) {
  return RoundProducts(Product(row[0], color[0]) + Product(row[1], color[1]) +
                       Product(row[2], color[2]));
}

// Whether a matrix takes a Max colour to one that needs no clipping, or at most `slack`.
constexpr bool StaysInRange(const CMM3x3Type& matrix, const FixedColor& color, int32_t slack = 0) {
  return std::ranges::all_of(matrix.fixed, [&](const FixedColor& row) {
    const int64_t value = ApplyRow(row, color);
    return value >= -slack && value <= CMMMaxBits::kOne + slack;
  });
}

constexpr bool NeverClips(const CMM3x3Type& matrix) {
  for (int32_t corner = 0; corner < 1 << kMatrixChannels; ++corner) {
    const auto channel = [&](int bit) { return (corner >> bit & 1) * CMMMaxBits::kOne; };
    if (!StaysInRange(matrix, {channel(0), channel(1), channel(2)})) return false;
  }
  return true;
}

template <class Buffer>
constexpr int32_t Clip(int64_t value) {
  value = value < 0 ? 0 : value;
  return static_cast<int32_t>(value < Buffer::kOne ? value : Buffer::kOne);
}

}  // namespace lumivane::cmm
