// The matrices that carry a colour into, out of and across the connection space.
#pragma once

#include "cmm/conversion/matrices/matrix.h"

namespace lumivane::cmm {

// Where a* and b* are 0 in a Max sample: 128 / 255.
inline constexpr int32_t kNeutralLab = 0x808080;
// Where they are 0 for the float form of the matrices here.
inline constexpr float kFloatNeutralLab = 0.5F;

// Without offsets; the float form has the scale of the fixed one.
CMMMatrix MatrixOfCoefficients(const std::array<FixedColor, kMatrixChannels>& rows);

// Follows the curves of CreateXYZToLabLut.
CMMMatrix XYZToLabMatrix();
// Goes before the curves of CreateLabToXYZLut.
CMMMatrix LabToXYZMatrix();

// Scales each component by itself. A white with a zero component counts as D50.
CMMMatrix WhiteScalingMatrix(const icXYZNumber& from, const icXYZNumber& to);

// Between a gray in channel 0 and the neutral colour that has it as L*, or as Y. In the float form
// 1.0 is XYZ 1.0.
CMMMatrix GrayToLabMatrix();
CMMMatrix LabToGrayMatrix();
CMMMatrix GrayToXYZMatrix();
CMMMatrix XYZToGrayMatrix();

}  // namespace lumivane::cmm
