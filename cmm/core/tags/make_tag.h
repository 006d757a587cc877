// Chooses the class that parses a stored tag.
#pragma once

#include "cmm/core/runtime/type_codes.h"
#include "cmm/core/tags/tag_data_access.h"

namespace lumivane::cmm {

// By its signature where that settles it, else by its type. `pcs` is the profile's connection
// space.
std::unique_ptr<CMMTag> MakeTag(const CMMTagDataAccess& tag, CMMColorSpaceType pcs,
                                CMMMemMgr& memory);

}  // namespace lumivane::cmm
