// A colour lookup table (CLUT): 16-bit colours at the points of a uniform grid.
#pragma once

#include "cmm/core/tags/lut_tag_base.h"

namespace lumivane::cmm {

// The grid on which chains are sampled, and for which there are kernels of their own.
inline constexpr uint32_t kCompactGridPoints = 17;

struct CLUT {
  static constexpr uint32_t kMaxPoints = 255;  // more would overflow a Max sample's position
  static constexpr uint32_t kMaxInputs = 15;
  static constexpr uint32_t kMaxOutputs = 16;

  static CLUT Of(CMMLutTagBase& tag, CMMMemMgr& memory) {
    return {tag.GetCLutPoints(), tag.GetInputChan(), tag.GetOutputChan(), tag.GetClut(memory),
            tag.GetStoredGridPoints()};
  }

  // Whether the counts are within their limits and the table is long enough for them.
  bool IsUsable(bool needsProtectionZone) const;
  // Whether this is a single cell whose corners hold their own coordinates.
  bool IsIdentity() const;

  uint32_t points = 0;  // along every input
  uint32_t inputs = 0;
  uint32_t outputs = 0;
  CMMRef<CMMTable> table;  // a point's outputs together, the last input varying fastest
  // Along every input, as CMMLutTagBase::GetStoredGridPoints has it; 0 for the same as `points`.
  uint32_t storedPoints = 0;
};

}  // namespace lumivane::cmm
