// Where a device's profile is, as its entry holds it.
#pragma once

#include <optional>

#include "lumivane/location.h"
#include "platform/objects/containers.h"

namespace lumivane {

// Nothing when the entry names no location, or a file that is gone.
std::optional<CMProfileLocation> GetProfileLocation(const PXDictionary& profile);

// Null only takes the old location away. Throws kCMBadLocation for anything but a file or none.
void SetProfileLocation(PXDictionary& profile, const CMProfileLocation* location);

// Throws unless the location is none, or a file with a profile that suits the class of device.
void CheckProfileLocation(CMFourCC deviceClass, const CMProfileLocation& location);

}  // namespace lumivane
