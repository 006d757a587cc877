/*
 * Builds the fixed and float forms of the colour matrices from colorants, from a tag matrix, by
 * inversion and by multiplying two matrices. Rounding can move white in the fixed form, so the
 * colorant, inverse and product constructors finish by rescaling its rows against a known white;
 * the float form stays as computed. The inverse constructor must fill the forward matrix before it
 * calls Invert, which reads it.
 */
#include "cmm/conversion/matrices/matrix.h"

#include <cmath>

#include "cmm/conversion/matrices/fixed_point.h"

namespace lumivane::cmm {
namespace {

template <class Body>
void ForEachCoefficient(Body body) {
  for (uint32_t row = 0; row < kMatrixChannels; ++row) {
    for (uint32_t column = 0; column < kMatrixChannels; ++column) body(row, column);
  }
}

int32_t Saturate(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

int64_t Sum(const FixedColor& row) { return int64_t{row[0]} + row[1] + row[2]; }

// Scales a row that gives `actual` for some colour so that it gives `wanted`, if anything can.
void Rescale(FixedColor& row, int64_t actual, int64_t wanted) {
  if (actual == 0) return;
  const double factor = static_cast<double>(wanted) / static_cast<double>(actual);
  for (int32_t& coefficient : row) {
    coefficient = SaturatingCast<int32_t>(std::floor(coefficient * factor + 0.5));
  }
}

void InvertMatrix(Matrix3& matrix) {
  const std::optional<Matrix3> inverse = Inverse(matrix);
  if (!inverse) Fail(kCMMalformedProfile);
  matrix = *inverse;
}

}  // namespace

CMMMatrix::CMMMatrix(const CMMColorants& colorants) {
  ForEachCoefficient([&](uint32_t row, uint32_t column) {
    const double component = colorants[column]->GetRealXYZ()[row];
    matrix.real[row][column] = static_cast<float>(component);
    matrix.fixed[row][column] = RoundToInteger(component * kXYZCodingRange);
  });
  for (uint32_t i = 0; i < kMatrixChannels; ++i) {
    FixedColor& row = matrix.fixed[i];
    // Without this, the correction below would put the whole D50 component on the diagonal: zeros
    // in row 1 would become 0, 32768, 0.
    if (Sum(row) == 0) continue;
    Rescale(row, Sum(row), kCodedD50[i]);
    // Coefficients round separately, so the sum can still miss its target. Row 1 as 1, 1, 1 scales
    // to three times 10923, or 32769, and the diagonal gives back 1 to reach 32768.
    row[i] = Saturate(row[i] + (kCodedD50[i] - Sum(row)));
  }
}

CMMMatrix::CMMMatrix(const CMM3x4Type& tagMatrix) {
  for (uint32_t row = 0; row < kMatrixChannels; ++row) {
    std::copy_n(tagMatrix.fixed[row].begin(), kMatrixChannels, matrix.fixed[row].begin());
    std::copy_n(tagMatrix.real[row].begin(), kMatrixChannels, matrix.real[row].begin());
    // Offsets are added to sums that already have the scale of Max samples, so unlike the
    // coefficients they are brought to that scale.
    offsets.fixed[row] = Saturate(int64_t{tagMatrix.fixed[row].back()} * kCoefficientToMax);
    offsets.real[row] = tagMatrix.real[row].back();
  }
}

bool CMMMatrix::IsNOP() const {
  constexpr decltype(matrix.fixed) kIdentity = {
      {{kFixedOne, 0, 0}, {0, kFixedOne, 0}, {0, 0, kFixedOne}}};
  return matrix.fixed == kIdentity && offsets.fixed == FixedColor{};
}

bool CMMMatrix::Reads(uint32_t channel) const {
  return channel < kMatrixChannels && std::ranges::any_of(matrix.fixed, [&](const FixedColor& row) {
           return row[channel] != 0;
         });
}

CMMInvMatrix::CMMInvMatrix(const CMMColorants& colorants, const FixedColor& limits)
    : forward(CMMMatrix(colorants).matrix) {
  Invert();
  for (uint32_t i = 0; i < kMatrixChannels; ++i) {
    const int64_t white = ApplyRow(matrix.fixed[i], wpXYZ);
    // White at or above its limit saturates as it is. White at 0 or below is also left alone, as a
    // negative factor would flip the signs of the row.
    if (white > 0 && white < limits[i]) Rescale(matrix.fixed[i], white, limits[i]);
  }
}

void CMMInvMatrix::Invert() {
  Matrix3 fixed;
  Matrix3 real;
  ForEachCoefficient([&](uint32_t row, uint32_t column) {
    fixed[row][column] = FixedToDouble(forward.fixed[row][column]);
    real[row][column] = forward.real[row][column];
  });
  // The two forms are inverted separately because only the fixed one was fitted to D50.
  InvertMatrix(fixed);
  InvertMatrix(real);
  ForEachCoefficient([&](uint32_t row, uint32_t column) {
    matrix.fixed[row][column] = DoubleToFixed(fixed[row][column]);
    matrix.real[row][column] = static_cast<float>(real[row][column]);
  });
}

CMMProductMatrix::CMMProductMatrix(const CMMMatrix& first, const CMMMatrix& second) {
  const CMM3x3Type& a = first.matrix;
  const CMM3x3Type& b = second.matrix;
  ForEachCoefficient([&](uint32_t row, uint32_t column) {
    // What the first matrix makes of one input channel goes through the second. A gray matrix has
    // zeros in columns 1 and 2, and so has its product.
    const FixedColor image = {a.fixed[0][column], a.fixed[1][column], a.fixed[2][column]};
    matrix.fixed[row][column] = Saturate(ApplyRow(b.fixed[row], image));
    matrix.real[row][column] = b.real[row][0] * a.real[0][column] +
                               b.real[row][1] * a.real[1][column] +
                               b.real[row][2] * a.real[2][column];
  });

  const std::array whiteBetween = {ApplyRow(a.fixed[0], kMaxWhite), ApplyRow(a.fixed[1], kMaxWhite),
                                   ApplyRow(a.fixed[2], kMaxWhite)};
  for (uint32_t i = 0; i < kMatrixChannels; ++i) {
    FixedColor& row = matrix.fixed[i];
    Rescale(row, ApplyRow(row, kMaxWhite), ApplyRow(b.fixed[i], whiteBetween));
  }
}

}  // namespace lumivane::cmm
