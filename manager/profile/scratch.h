// A profile's private copy of its data area: in memory, or in a temporary file once it is large.
#pragma once

#include "manager/profile/profile.h"

namespace lumivane {

// Gives the profile a new store, whose `size` bytes the caller fills.
void ScratchInit(ProfileObject& profile, uint32_t size);

// New bytes are zero. Throws kCMOutOfMemory for a size that no profile can have.
void ScratchSetSize(ProfileObject& profile, uint64_t size);

// After an edit of the tags, closes the gaps between their data and aligns it. Throws
// kCMInvalidProfile, having moved nothing, when a tag lies outside the store.
void ScratchCompact(ProfileObject& profile);

// Brings the header's size field up to date, and answers it.
uint32_t UpdateProfileSize(ProfileObject& profile);

// The same, for bytes that are to leave the library: throws kCMMalformedProfile, as opening them
// would, for a profile too large to be opened again.
uint32_t SizeToWrite(ProfileObject& profile);

}  // namespace lumivane
