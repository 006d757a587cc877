// A profile as a stream of bytes, and the identifier that is computed from that stream.
#pragma once

#include "manager/profile/profile.h"

namespace lumivane {

enum class FlattenForm {
  kFile,
  kIdentifier  // Without the header fields that may differ between copies of one profile.
};

// The procedure is not sent kFlattenClose after a failure.
void FlattenProfile(ProfileObject& profile, CMFlattenUPP procedure, void* refCon, FlattenForm form);

// Brings the identifier in the header up to date.
void UpdateProfileMD5(ProfileObject& profile);

}  // namespace lumivane
