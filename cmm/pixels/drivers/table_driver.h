// Runs a chain over a table of samples, which is how a chain becomes a look-up table.
#pragma once

#include <cstdint>
#include <span>

#include "cmm/core/runtime/job.h"

namespace lumivane::cmm {

// Converts in place, at the highest fixed-point precision, and throws what a node throws.
//
// `samples` holds items of max(inputs, outputs) samples in host byte order; an item's results
// replace its first `outputs` samples. `maxChannels` is the most that a node of the chain has.
// Without a chain nothing changes. `runtime` may be null.
void ConvertSampleTable(const CMMConvNode* chain, CMMRuntimeInfo* runtime, uint32_t maxChannels,
                        std::span<uint16_t> samples, uint32_t inputs, uint32_t outputs);

}  // namespace lumivane::cmm
