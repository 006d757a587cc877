// The published formulas, in double precision. XYZ has its white at Y = 1; Lab is relative to D50.
#pragma once

#include "platform/math/matrix3.h"
#include "tools/icc/icc_builder.h"

namespace lumivane::icc {

struct Chromaticity {
  double x;
  double y;
};

struct Primaries {
  Chromaticity red, green, blue, white;
};

inline constexpr Chromaticity kD65 = {0.3127, 0.3290};
inline constexpr Primaries kSRGBPrimaries = {{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}, kD65};

// The Bradford adaptation from `white` to D50.
Matrix3 AdaptationToD50(Chromaticity white);
// From linear RGB to XYZ, adapted to D50.
Matrix3 RGBToXYZ(const Primaries& primaries);

double SRGBToLinear(double value);
double LinearToSRGB(double value);

Vector3 XYZToLab(const Vector3& xyz);
Vector3 LabToXYZ(const Vector3& lab);

// How a table's values from 0 to 1 stand for Lab. 'mft2' and 'ncl2' tags have L* 100 at 0xFF00;
// the other tags have it at the top of the range.
enum class LabEncoding { kLegacy, kFullRange };
Values EncodeLab(const Vector3& lab, LabEncoding encoding);
Vector3 DecodeLab(const Values& values, LabEncoding encoding);

}  // namespace lumivane::icc
