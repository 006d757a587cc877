// Copies of profiles in shared memory, for processes that cannot open the files (see
// lumivane/displays.h).
#pragma once

#include "lumivane/icc.h"
#include "platform/base/bytes.h"

namespace lumivane {

inline constexpr CMFourCC kSharedSystem = FourCC("0000");
inline constexpr CMFourCC kSharedGray = kCMSpaceGray;
inline constexpr CMFourCC kSharedRGB = kCMSpaceRGB;
inline constexpr CMFourCC kSharedGenericGray = FourCC("GGGG");
inline constexpr CMFourCC kSharedGenericRGB = FourCC("RRRR");

// Replaces the copy unless it is current; any other kind is ignored. Only a failure to open the
// profile is reported: the object may be another user's, or another writer may have come first.
CMStatus UpdateSharedProfile(CMFourCC kind);

}  // namespace lumivane
