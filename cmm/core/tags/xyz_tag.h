// Colorants, white points and the gamut that three colorants span.
#pragma once

#include <array>

#include "cmm/core/tags/tag.h"
#include "platform/math/matrix3.h"

namespace lumivane::cmm {

class CMMXYZTag final : public CMMRawTag {
 public:
  CMMXYZTag(icTagSignature signature, CMMRawData raw);

  icXYZNumber GetXYZ() const { return Fields().XYZ(); }
  CMFixed GetX() const { return GetXYZ().X; }
  CMFixed GetY() const { return GetXYZ().Y; }
  CMFixed GetZ() const { return GetXYZ().Z; }
  Vector3 GetRealXYZ() const;

  // Changes this object, not the profile that it was read from.
  void SetXYZ(const Vector3& xyz);
};

// Red, green and blue; owned by their profile.
using CMMColorants = std::array<CMMXYZTag*, 3>;

// Stands in for the 'gamt' tag that a matrix display profile lacks.
class CMMMatrixGamutTag final : public CMMTag {
 public:
  explicit CMMMatrixGamutTag(const CMMColorants& colorants)
      : CMMTag(kCMTagGamut, 0), colorants_(colorants) {}

  const CMMColorants& GetColorantMatrix() const { return colorants_; }

 private:
  CMMColorants colorants_;
};

}  // namespace lumivane::cmm
