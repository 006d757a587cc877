// Trades a chain for one table that was sampled from it: one interpolation a colour, however many
// nodes there were.
#pragma once

#include "cmm/conversion/builder/conversion_manager.h"
#include "cmm/core/tags/legacy_lut_tag.h"

namespace lumivane::cmm {

// The chain as a 16-bit table with curves that change nothing. A null chain gives the identity.
// With 0 for `gridPoints`, the grid is as fine as the chain's own finest table, within reason, and
// the table is one for a profile: kCMMalformedProfile, before any work, when none could hold it.
// Throws kCMOutOfMemory for a table too large to be made.
std::unique_ptr<CMMLut16Tag> MakeLutTypeTagFromSequence(const CMMConvNode* chain, SequenceEnds ends,
                                                        uint32_t gridPoints, CMMMemMgr& memory);

// A new chain of one table node, or null when `chain` has more than four inputs or a node that must
// not be sampled at `quality`. Only reads `chain`.
CMMConvNode* MakeCompactConversion(const CMMConvNode* chain, SequenceEnds ends, uint32_t quality,
                                   CMMMemMgr& memory);

// Replaces a chain of one table node by one that takes the nearest grid point. Any other chain is
// answered as it is.
CMMConvNode* MakeLookupConversion(CMMConvNode* chain, CMMMemMgr& memory);

}  // namespace lumivane::cmm
