// A table's geometry as the kernels see it. Whatever a node's type fixes is a constant to them, so
// that their loops unroll and their colours stay in registers.
#pragma once

#include <array>
#include <utility>

#include "cmm/conversion/tables/clut.h"

namespace lumivane::cmm {

// As a template argument, says that the count is read from the table at run time.
inline constexpr uint32_t kAnyCount = 0;

// A fixed `Count` wins and `count` is then ignored, so callers may pass the run-time value in
// either case.
template <uint32_t Count, class Body>
[[gnu::always_inline]] inline void Repeat(uint32_t count, Body body) {
  if constexpr (Count == kAnyCount) {
    for (uint32_t i = 0; i < count; ++i) body(i);
  } else {
#pragma GCC unroll 8
    for (uint32_t i = 0; i < Count; ++i) body(i);
  }
}

template <uint32_t InputCount, uint32_t OutputCount = kAnyCount, uint32_t PointCount = kAnyCount>
class Grid {
 public:
  static constexpr uint32_t kInputs = InputCount;
  static constexpr uint32_t kOutputs = OutputCount;
  static constexpr uint32_t kPoints = PointCount;

  // Run-time counts get arrays of the greatest size allowed. CLUT::IsUsable must have passed
  // first, or Offsets could write beyond the end.
  template <class T>
  using PerInput = std::array<T, kInputs == kAnyCount ? CLUT::kMaxInputs : kInputs>;
  template <class T>
  using PerOutput = std::array<T, kOutputs == kAnyCount ? CLUT::kMaxOutputs : kOutputs>;

  // Must hold before a Grid is made from `clut`: the accessors return the fixed counts without
  // looking at the table's own.
  static bool Fits(const CLUT& clut) {
    const auto fits = [](uint32_t count, uint32_t fixed) {
      return fixed == kAnyCount || count == fixed;
    };
    return fits(clut.inputs, kInputs) && fits(clut.outputs, kOutputs) && fits(clut.points, kPoints);
  }

  // Keeps a bare pointer to the values, so the table must outlive the grid. It must also be
  // present.
  explicit Grid(const CLUT& clut)
      : values_(clut.table->UInt16Data()),
        inputs_(clut.inputs),
        outputs_(clut.outputs),
        points_(clut.points),
        offsets_(Offsets(inputs_, outputs_, points_)) {}

  const uint16_t* Values() const { return values_; }
  uint32_t Inputs() const { return kInputs == kAnyCount ? inputs_ : kInputs; }
  uint32_t Outputs() const { return kOutputs == kAnyCount ? outputs_ : kOutputs; }
  // 17 points make 16 cells. With 0 points this would wrap around, so CMMCLUTConv returns before
  // it makes a grid.
  uint32_t Cells() const { return (kPoints == kAnyCount ? points_ : kPoints) - 1; }

  // How many values lie between two grid points that are neighbours along `input`.
  uint32_t Offset(uint32_t input) const {
    if constexpr (kPoints == kAnyCount) return offsets_[input];
    // Worked out from the template arguments alone, so a grid with fixed points needs fixed inputs
    // and outputs too.
    constexpr auto kOffsets = Offsets(kInputs, kOutputs, kPoints);
    return kOffsets[input];
  }

  template <class Body>
  [[gnu::always_inline]] void ForInputs(Body body) const {
    Repeat<kInputs>(inputs_, body);
  }
  template <class Body>
  [[gnu::always_inline]] void ForOutputs(Body body) const {
    Repeat<kOutputs>(outputs_, body);
  }

 private:
  static constexpr PerInput<uint32_t> Offsets(uint32_t inputs, uint32_t outputs, uint32_t points) {
    PerInput<uint32_t> offsets{};
    uint32_t offset = outputs;
    // Goes backwards because the last input varies fastest. For 3 inputs, 3 outputs and 17 points
    // the offsets are 867, 51 and 3.
    for (uint32_t input = inputs; input-- > 0; offset *= points) offsets[input] = offset;
    return offsets;
  }

  const uint16_t* values_;
  uint32_t inputs_;
  uint32_t outputs_;
  uint32_t points_;
  // Must stay declared after the three counts, since members are initialised in this order and it
  // is computed from them.
  PerInput<uint32_t> offsets_;
};

using CMMCLUT1D = Grid<1>;
using CMMCLUT3D = Grid<3>;
using CMMCLUT4D = Grid<4>;
using CMMCLUTnD = Grid<kAnyCount>;

template <class Dimensions>
using CMMCLUT1Output = Grid<Dimensions::kInputs, 1>;
template <class Dimensions>
using CMMCLUT3Output = Grid<Dimensions::kInputs, 3>;
template <class Dimensions>
using CMMCLUT4Output = Grid<Dimensions::kInputs, 4>;
template <class Dimensions>
using CMMCLUTMOutput = Grid<Dimensions::kInputs, kAnyCount>;

// Has to be applied last: the output aliases above take over only the input count, and would drop
// the fixed points.
template <class Channels>
using CompactGrid = Grid<Channels::kInputs, Channels::kOutputs, kCompactGridPoints>;

}  // namespace lumivane::cmm
