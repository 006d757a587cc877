// Chromatic adaptation for the other services, and the 'chad' tag.
#pragma once

#include "lumivane/adaptation.h"
#include "platform/math/adaptation.h"

namespace lumivane {

// 1.0 in 16-bit XYZ.
inline constexpr uint32_t kXYZOne = 0x8000;

// Null for an unknown method.
const ConeSpace* FindConeSpace(CMAdaptationMethod method);

// Throws kCMBadParameter when `from` has a component or a cone response of 0.
Matrix3 AdaptationBetween(const ConeSpace& cones, const Vector3& from, const Vector3& to);

// The product, with Y held to 0..1.
Vector3 Adapt(const Matrix3& matrix, const Vector3& xyz);
// Also holds X and Z to what 16 bits can encode.
Vector3 AdaptWithinEncoding(const Matrix3& matrix, const Vector3& xyz);

// Does not look at the tag's type. Throws kCMTagNotFound, or kCMMalformedProfile for a short tag.
Matrix3 GetChadData(CMProfileRef profile);

}  // namespace lumivane
