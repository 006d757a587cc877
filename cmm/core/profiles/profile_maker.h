// Chooses the class that serves a profile.
#pragma once

#include "cmm/core/profiles/profile.h"

namespace lumivane::cmm {

class CMMProfileMaker {
 public:
  // Throws kCMMalformedProfile when the profile lacks the tags that its device class needs.
  static CMMRef<CMMProfile> MakeProfile(CMProfileRef profile, CMMMemMgr& memory,
                                        CMMDevConvType devConv = CMMDevConvType::kNone);

  static bool TagExists(CMProfileRef profile, icTagSignature signature);

  // Whether three colorants and three curves lead from its data space to XYZ.
  static bool IsMatrixBased(CMProfileRef profile, const icHeader& header);
  static bool IsMatrixBased(const CMMProfile& profile) {
    return IsMatrixBased(profile.GetProfileRef(), profile.Header());
  }
  static bool IsMonochrome(const CMMProfile& profile);
};

}  // namespace lumivane::cmm
