// What the image operations ask of profiles, and write into their headers.
#pragma once

#include "lumivane/images.h"
#include "platform/objects/ref.h"

namespace lumivane {

// Whether the profile describes a device or a colour space.
bool ValidOtherProf(const icHeader& header);
// The same, and its pixels are of `space`.
bool ValidFirstProf(const icHeader& header, CMFourCC space);

// Throws `unsuitable` unless `status` is success or lack of memory, which is thrown as itself:
// a profile is not to be called unsuitable because memory ran out.
void RequireSuitable(CMStatus status, CMStatus unsuitable);

// Throws as RequireSuitable when the header cannot be read.
icHeader HeaderOrFail(CMProfileRef profile, CMStatus failure);

// kCMKeepQuality, kCMKeepIntent and false leave their field as it is.
CMStatus SetProfileQualAndIntent(CMProfileRef profile, uint32_t quality, icRenderingIntent intent,
                                 bool embedded);

// Null when it cannot be opened or changed; throws kCMOutOfMemory when memory runs out.
Ref<CMProfile> OpenDefaultProfileQualAndIntent(CMFourCC space, uint32_t quality,
                                               icRenderingIntent intent);

}  // namespace lumivane
