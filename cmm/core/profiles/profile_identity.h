#pragma once

#include "cmm/core/profiles/profile.h"

namespace lumivane::cmm {

// Whether two profiles convert alike, because all that bears on a conversion is stored alike. Lists
// of named colours never do. Throws when they are alike but malformed.
bool ProfilesIdentical(CMMProfile& first, CMMProfile& second);

}  // namespace lumivane::cmm
