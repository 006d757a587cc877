/*
 * Builds the matrices between XYZ, Lab and gray, each with fixed and float coefficients that must
 * be kept in step. The Lab matrices do only the linear part: XYZToLabMatrix takes values that have
 * been through the curves, and LabToXYZMatrix prepares values for them. Neutral a* and b* lie at
 * 128/255 in the fixed form but at 0.5 in the float one, so offsets are set for each form
 * separately. Functions that fill in single entries count on a new CMMMatrix holding zeros
 * elsewhere.
 */
#include "cmm/conversion/pcs/pcs_matrices.h"

#include "cmm/conversion/pcs/pcs_curves.h"
#include "platform/base/numeric.h"
#include "platform/math/adaptation.h"

namespace lumivane::cmm {
namespace {

// a* is 500, and b* 200, times a difference of cube roots; L* is 116 times one.
constexpr double kAPerLightness = 500.0 / 116;
constexpr double kBPerLightness = 200.0 / 116;

CMMMatrix WithNeutralOffsets(CMMMatrix matrix) {
  matrix.offsets = {{0, kNeutralLab, kNeutralLab}, {0, kFloatNeutralLab, kFloatNeutralLab}};
  return matrix;
}

// The offset that cancels `coefficient` times a neutral a* or b*.
void CancelNeutral(CMMMatrix& matrix, uint32_t row, CMFixed coefficient) {
  constexpr double kExactNeutral = 128.0 / 255;
  // For kA in LabToXYZMatrix the factor is -19386/65536 = -0.2958, which makes the offset -0.1485
  // of full scale in the fixed form and -0.1479 in the float one.
  const double factor = -FixedToDouble(coefficient);
  matrix.offsets.fixed[row] = RoundToInteger(factor * kExactNeutral * CMMMaxBits::kOne);
  matrix.offsets.real[row] = static_cast<float>(factor * kFloatNeutralLab);
}

// One zero component discards the whole white, so WhiteScalingMatrix neither divides by zero nor
// mixes two whites.
std::array<CMFixed, 3> UsableWhite(const icXYZNumber& white) {
  return Components(white.X == 0 || white.Y == 0 || white.Z == 0 ? kFixedD50 : white);
}

}  // namespace

CMMMatrix MatrixOfCoefficients(const std::array<FixedColor, kMatrixChannels>& rows) {
  CMMMatrix result;
  result.matrix.fixed = rows;
  for (uint32_t row = 0; row < kMatrixChannels; ++row) {
    for (uint32_t column = 0; column < kMatrixChannels; ++column) {
      // Taken from the rounded fixed value, so that both forms hold the same coefficient.
      result.matrix.real[row][column] = static_cast<float>(FixedToDouble(rows[row][column]));
    }
  }
  return result;
}

CMMMatrix XYZToLabMatrix() {
  // A channel's range is 100 units of L*, and here 256 of a* or b*.
  constexpr double kRanges = 100.0 / 256;
  // A difference of 0.01 is one unit of L*, so 4.31 of a*, and 4.31/256 = 0.0168 of the channel:
  // 0.01 times kA, which is 1.6837.
  constexpr CMFixed kA = DoubleToFixed(kAPerLightness * kRanges);
  constexpr CMFixed kB = DoubleToFixed(kBPerLightness * kRanges);
  static_assert(kA == 110345 && kB == 44138);
  // Equal inputs cancel in the last two rows, which leaves just the neutral offset.
  return WithNeutralOffsets(
      MatrixOfCoefficients({{{0, kFixedOne, 0}, {kA, -kA, 0}, {0, kB, -kB}}}));
}

CMMMatrix LabToXYZMatrix() {
  // On this way a* and b* span 255 units, and their inputs to the curves are simply halved.
  constexpr double kRanges = 255.0 / 100 / 2;
  constexpr CMFixed kL = DoubleToFixed(kLightnessInputScale);
  constexpr CMFixed kA = DoubleToFixed(kRanges / kAPerLightness);
  constexpr CMFixed kB = DoubleToFixed(kRanges / kBPerLightness);
  static_assert(kL == 32640 && kA == 19386 && kB == 48464);
  // The middle row uses L* alone, so it has no neutral a* or b* to cancel.
  CMMMatrix matrix = MatrixOfCoefficients({{{kL, kA, 0}, {kL, 0, 0}, {kL, 0, -kB}}});
  CancelNeutral(matrix, 0, kA);
  CancelNeutral(matrix, 2, -kB);
  return matrix;
}

CMMMatrix WhiteScalingMatrix(const icXYZNumber& from, const icXYZNumber& to) {
  CMMMatrix scaling;
  for (uint32_t i = 0; i < kMatrixChannels; ++i) {
    const double ratio = static_cast<double>(UsableWhite(to)[i]) / UsableWhite(from)[i];
    scaling.matrix.fixed[i][i] = DoubleToFixed(ratio);
    scaling.matrix.real[i][i] = static_cast<float>(ratio);
  }
  return scaling;
}

CMMMatrix LabToGrayMatrix() { return MatrixOfCoefficients({{{kFixedOne, 0, 0}}}); }

// The rows for a* and b* are zero, so these channels come out neutral whatever the gray.
CMMMatrix GrayToLabMatrix() { return WithNeutralOffsets(LabToGrayMatrix()); }

CMMMatrix GrayToXYZMatrix() {
  CMMMatrix white;
  for (uint32_t row = 0; row < kMatrixChannels; ++row) {
    white.matrix.fixed[row][0] = kCodedD50[row];
    white.matrix.real[row][0] = static_cast<float>(kD50[row]);
  }
  return white;
}

CMMMatrix XYZToGrayMatrix() {
  CMMMatrix luminance;
  // Row 0 picks Y from column 1. Only the fixed form has the coding range to undo.
  luminance.matrix.fixed[0][1] = DoubleToFixed(1 / FixedToDouble(kXYZCodingRange));
  luminance.matrix.real[0][1] = 1;
  return luminance;
}

}  // namespace lumivane::cmm
