// The table node proper: one loop over a chunk, around any interpolator.
#pragma once

#include "cmm/conversion/tables/clut_node.h"
#include "cmm/conversion/tables/formats.h"
#include "cmm/conversion/tables/grid.h"

namespace lumivane::cmm {

// An interpolator names its `Geometry`, says whether it `kReadsProtectionZone`, and converts one
// entry in place with `Interpolate<Format>(grid, entry)`.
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

  template <class Buffer>
  [[gnu::flatten]] void Run(Buffer& buffer, uint32_t stride, uint32_t count) const {
    if constexpr (Geometry::kPoints != kAnyCount) {
      Require(stride == std::max(Geometry::kInputs, Geometry::kOutputs) + 1,
              kCMUnsupportedConversion);
    }
    if (Table().points == 0) return;
    // A local, which the compiler knows that no store to the buffer can change.
    const Geometry grid(Table());
    auto* const end = buffer.words + size_t{count} * stride;
    for (auto* entry = buffer.words; entry != end; entry += stride) {
      Interpolator::template Interpolate<CLUTFormat<Buffer>>(grid, entry);
    }
  }
};

}  // namespace lumivane::cmm
