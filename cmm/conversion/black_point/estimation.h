// Finds how dark a profile's device can get, by running colours through the profile.
#pragma once

#include "cmm/core/profiles/profile_info_container.h"

namespace lumivane::cmm {

// Both answer a lightness in 8.24, at most that of L* 50, and need the generic Lab profile.

// The darkest colour that the device delivers.
int32_t GetProfileSrcBlackPointLightness(const CMMProfileInfo& step, CMMMemMgr& memory);

// The darkest colour that the device can still tell from darker ones.
int32_t GetProfileDstBlackPointLightness(const CMMProfileInfo& step, CMMMemMgr& memory);

}  // namespace lumivane::cmm
