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

// Replaces the user's copy unless it is current; any other kind is ignored. Answers the status of
// opening the profile or of making the copy: kCMAccessRefused when another user has taken the name
// of the user's folder, or a status of files. Another writer who comes first is no failure.
CMStatus UpdateSharedProfile(CMFourCC kind);

// The same, but where there is no profile to copy the old copy stays without a failure.
CMStatus RenewSharedProfile(CMFourCC kind);

// Removes the user's copy, before a change that may make it wrong. A missing one is no failure.
void WithdrawSharedProfile(CMFourCC kind) noexcept;

}  // namespace lumivane
