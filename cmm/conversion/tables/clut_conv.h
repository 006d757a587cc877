// The table node proper: one loop over a chunk, around any interpolator.
#pragma once

#include "cmm/conversion/batches.h"
#include "cmm/conversion/tables/clut_node.h"
#include "cmm/conversion/tables/formats.h"
#include "cmm/conversion/tables/grid.h"

namespace lumivane::cmm {

// An interpolator names its `Geometry` and says whether it `kReadsProtectionZone`. It finds an
// entry's `Place` in the grid with `Locate<Format>(grid, entry, place)`, and puts the colour there
// into the entry with `Interpolate<Format>(grid, place, entry)`.
template <class Interpolator>
class CMMCLUTConv final : public CMMConvCLUTBase {
 public:
  CMMCLUTConv(const CLUT& clut, CMMConvNode* previous) : CMMConvCLUTBase(clut, previous) {
    Require(Geometry::Fits(clut) && clut.IsUsable(Interpolator::kReadsProtectionZone),
            kCMUnsupportedConversion);
  }

  using CMMConvNode::Convert;
  void Convert(CMMMinBits& buffer, CMMRuntimeInfo*, uint32_t stride,
               uint32_t count) const override {
    Run(buffer, stride, count);
  }
  void Convert(CMMMaxBits& buffer, CMMRuntimeInfo*, uint32_t stride,
               uint32_t count) const override {
    Run(buffer, stride, count);
  }
  void Convert(CMMFloatBits& buffer, CMMRuntimeInfo*, uint32_t stride,
               uint32_t count) const override {
    Run(buffer, stride, count);
  }

 private:
  using Geometry = typename Interpolator::Geometry;
  using Place = typename Interpolator::Place;

  template <class Buffer>
  [[gnu::flatten]] void Run(Buffer& buffer, uint32_t stride, uint32_t count) const {
    if constexpr (Geometry::kPoints != kAnyCount) {
      Require(stride == std::max(Geometry::kInputs, Geometry::kOutputs) + 1,
              kCMUnsupportedConversion);
    }
    if (Table().points == 0) return;
    // A local, which the compiler knows that no store to the buffer can change.
    const Geometry grid(Table());
    using Format = CLUTFormat<Buffer>;
    ConvertInBatches<Place>(
        buffer.words, stride, count,
        [&](const auto* entry, Place& place) {
          Interpolator::template Locate<Format>(grid, entry, place);
        },
        [&](const Place& place, auto* entry) {
          Interpolator::template Interpolate<Format>(grid, place, entry);
        });
  }
};

}  // namespace lumivane::cmm
