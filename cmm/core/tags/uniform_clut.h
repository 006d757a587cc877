// The kernels need a CLUT with as many points along every input.
#pragma once

#include <span>

#include "cmm/core/tags/table.h"

namespace lumivane::cmm {

// Resamples a 16-bit CLUT that has `sides[i]` points along input i to `gridPoints` along each.
// `extra` zero bytes follow the result.
CMMRef<CMMTable> CreateUniformCLUT(CMMRef<CMMTable> clut, std::span<const uint8_t> sides,
                                   uint32_t outputs, uint32_t gridPoints, uint32_t extra,
                                   CMMMemMgr& memory);

}  // namespace lumivane::cmm
