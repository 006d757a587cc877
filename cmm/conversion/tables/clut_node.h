// The nodes that convert through a multi-dimensional table. Their float forms clip the inputs to
// 0..1 and work as the Max forms do, so a float 1.0 is the top of the table: XYZ 2.0.
#pragma once

#include "cmm/conversion/tables/clut.h"
#include "cmm/core/runtime/conv_node.h"

namespace lumivane::cmm {

class CMMConvCLUTBase : public CMMConvNode {
 public:
  const CLUT& Table() const { return clut_; }

  bool IsNOP() const override { return clut_.points == 0 || clut_.IsIdentity(); }
  // Its own grid is that of the table as it was stored: so fine a grid along one input does not
  // make a link that samples the chain as fine along all.
  int32_t GetCLUTPoints(GridQuery query) const override {
    const bool stored = query == GridQuery::kOwnGrid && clut_.storedPoints != 0;
    return static_cast<int32_t>(stored ? clut_.storedPoints : clut_.points);
  }
  uint32_t GetMaxNofChannels() const override { return std::max(clut_.inputs, clut_.outputs); }

 protected:
  CMMConvCLUTBase(CLUT clut, CMMConvNode* previous)
      : CMMConvNode(previous), clut_(std::move(clut)) {}

 private:
  CLUT clut_;
};

// Chooses the interpolator for a table whose inputs are in `source`, and links its node after
// `previous`. A `compacted` table is a whole chain by itself: its node may insist on entries that
// are exactly one word longer than its channels.
// Throws kCMUnsupportedConversion for too many channels, or too few values for the grid.
CMMConvCLUTBase* MakeCLUTConv(CLUT clut, CMMColorSpaceType source, bool compacted,
                              CMMMemMgr& memory, CMMConvNode* previous);

// An unlinked node that shares the table of `node` and answers with the nearest grid point. It too
// is a whole chain by itself.
CMMConvCLUTBase* MakeLookupConv(const CMMConvCLUTBase& node, CMMMemMgr& memory);

}  // namespace lumivane::cmm
