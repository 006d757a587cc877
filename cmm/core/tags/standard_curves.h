// The two curves that most display profiles have.
#pragma once

#include "cmm/core/tags/float_lut_info.h"
#include "platform/base/bytes.h"

namespace lumivane::cmm {

inline constexpr double kOnePointEight = 1.8;

// Static tables, made on first use and shared by every world and thread.
CMMRef<CMMTable> CMMGetOnePointEightGammaTable();
CMMRef<CMMTable> CMMGetInvOnePointEightGammaTable();

// Whether the stored entries of a 'curv' follow the sRGB formula, and are enough to tell.
bool IsSRGBGammaCurve(ByteView entries);
CMMFloatLutInfo SRGBLutInfo();

}  // namespace lumivane::cmm
