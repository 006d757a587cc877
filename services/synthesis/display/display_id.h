// The profile of a display that the system knows.
#pragma once

#include "lumivane/base.h"
#include "platform/objects/containers.h"

namespace lumivane {

// Writes the colour tags, the display's name, and its make and model. Throws kCMBadParameter for a
// display without identification data.
void CMMakeProfile_displayID(CMProfileRef profile, const PXDictionary& parameters);

}  // namespace lumivane
