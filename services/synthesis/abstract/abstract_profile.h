// Abstract profiles: an edit of Lab colours, sampled into a table.
#pragma once

#include "lumivane/icc.h"
#include "platform/objects/containers.h"

namespace lumivane {

icHeader AbstractHeader();

// The white point and the table, for the caller's procedure or for the adjustments in `keys`.
void AddProcedureTags(CMProfileRef profile, const PXDictionary& keys);
void AddAdjustmentTags(CMProfileRef profile, const PXDictionary& keys);

}  // namespace lumivane
