/*
 * Reads an XYZ tag as real numbers and writes new values back as big-endian fixed point.
 */
#include "cmm/core/tags/xyz_tag.h"

namespace lumivane::cmm {

CMMXYZTag::CMMXYZTag(icTagSignature signature, CMMRawData raw)
    : CMMRawTag(signature, std::move(raw), kXYZTagSize) {}

Vector3 CMMXYZTag::GetRealXYZ() const {
  BigEndianReader fields = Fields();
  // Braces evaluate left to right, so one reader yields X, Y, then Z.
  return {fields.Fixed(), fields.Fixed(), fields.Fixed()};
}

void CMMXYZTag::SetXYZ(const Vector3& xyz) {
  for (size_t i = 0; i < xyz.size(); ++i) {
    StoreBigEndian(&FieldsToChange()[i * sizeof(CMFixed)], DoubleToFixed(xyz[i]));
  }
}

}  // namespace lumivane::cmm
