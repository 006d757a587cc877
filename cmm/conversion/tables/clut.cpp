/*
 * Checks a table's size before kernels index it without bounds checks, and recognises tables that
 * change nothing.
 */
#include "cmm/conversion/tables/clut.h"

namespace lumivane::cmm {

bool CLUT::IsUsable(bool needsProtectionZone) const {
  if (inputs > kMaxInputs || outputs > kMaxOutputs || points > kMaxPoints) return false;
  if (points == 0) return true;
  if (!table) return false;

  const uint64_t available = table->Items<uint16_t>().size();
  uint64_t values = outputs;
  uint64_t zone = 0;
  // Stopping once `values` passes `available` keeps the product from overflowing. With 3 inputs, 3
  // outputs and 17 points, `values` ends at 14739 and `zone` at 3 + 51 + 867 = 921, the step
  // across a cell's diagonal.
  for (uint32_t input = 0; input < inputs && values <= available; ++input) {
    zone += values;
    values *= points;
  }
  return values + (needsProtectionZone ? zone : 0) <= available;
}

bool CLUT::IsIdentity() const {
  if (points != 2 || inputs != outputs) return false;
  const uint16_t* value = table->UInt16Data();
  // The first input is the highest bit: with three inputs, corner 5 must hold 65535, 0, 65535.
  for (uint32_t corner = 0; corner < 1U << inputs; ++corner) {
    for (uint32_t bit = inputs; bit-- > 0;) {
      if (*value++ != (corner >> bit & 1) * UINT16_MAX) return false;
    }
  }
  return true;
}

}  // namespace lumivane::cmm
