/*
 * Supplies what device profiles do beyond the general profile class. Scanner tables are checked
 * for a way back to the device before their ends are given out. Matrix displays may have their
 * colorant tags rewritten in place on first use, and can derive a gamut tag from the colorants.
 */
#include "cmm/core/profiles/device_profiles.h"

#include <algorithm>

#include "cmm/core/profiles/readaptation.h"

namespace lumivane::cmm {

using enum CMMConversionType;

CMMProfile::Ends CMMLutInputProfile::GetEnds(CMMConversionType type) {
  Require(type == kDeviceToPCS || HasTag(kCMTagBToA0), kCMBadParameter);
  return CMMProfile::GetEnds(type);
}

bool CMMMatrixDisplayProfile::GetMatrixTags(CMMColorants& colorants, CMMRGBCurves& curves) {
  // Failing here leaves the flag unset, so a later call can still adjust.
  if (!InnerGetMatrixTags(colorants, curves)) return false;
  if (!adjusted_) AdjustColorants(colorants);
  // Set only once the adjustment has returned. A second adjustment would start from colorants
  // already changed.
  adjusted_ = true;
  return true;
}

// A profile that records its adaptation, or that others made, is taken as it is.
void CMMMatrixDisplayProfile::AdjustColorants(const CMMColorants& colorants) {
  const icHeader& header = Header();
  const bool ours =
      (header.manufacturer == kCMBuiltInCMM || header.manufacturer == kNoManufacturer) &&
      header.creator == kCMBuiltInCMM && header.cmmType == kCMBuiltInCMM &&
      header.platform == kCMPlatformSignature;
  if (!ours || HasTag(kCMTagChromaticAdaptation)) return;

  const auto* white = GetTagAs<CMMXYZTag>(kCMTagWhitePoint);
  Require(white != nullptr, kCMMalformedProfile);

  ColorantValues values;
  std::ranges::transform(colorants, values.begin(), &CMMXYZTag::GetRealXYZ);
  // Without a result the tags keep their values.
  if (const auto adjusted = AdjustedColorants(values, white->GetRealXYZ())) {
    for (size_t i = 0; i < colorants.size(); ++i) colorants[i]->SetXYZ((*adjusted)[i]);
  }
}

CMMTag* CMMMatrixDisplayProfile::GetGamutTag() {
  if (CMMTag* tag = GetTag(kCMTagGamut)) return tag;
  CMMColorants colorants;
  // No colorants means no gamut tag, which the caller sees as null.
  if (!GetColorants(colorants)) return nullptr;
  return AddTag(MakeUnique<CMMMatrixGamutTag>(Memory(), colorants));
}

}  // namespace lumivane::cmm
