// Finds and stores the profile that a suite and a selector stand for (see lumivane/defaults.h).
#pragma once

#include <string>

#include "lumivane/defaults.h"

namespace lumivane {

// The file may be missing. Throws kCMBadParameter for a space that has no generic profile.
std::string GenericProfilePath(CMFourCC space);

// `kind` is a file specification or a path. `*size` is the capacity of `location`; without one it
// comes back as the capacity needed.
void GetProfileLocationOfSuite(CMFourCC suite, uint32_t selector, ProfileLocationKind kind,
                               CMProfileLocation* location, uint32_t* size);

// Null forgets the choice.
void SetProfileLocationOfSuite(CMFourCC suite, uint32_t selector,
                               const CMProfileLocation* location);
void SetProfileOfSuite(CMFourCC suite, uint32_t selector, CMProfileRef profile);

}  // namespace lumivane
