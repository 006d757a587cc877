// Interpolation within the simplex that holds the colour: the path from a cell's first corner to
// its last that steps along the inputs in falling order of their fractions.
//
// Neighbouring pixels fall into different simplices, so nothing here branches on a colour.
#pragma once

#include <bit>
#include <cstring>

#include "cmm/conversion/tables/formats.h"
#include "cmm/conversion/tables/grid.h"

namespace lumivane::cmm {

template <class Grid>
class Simplex {
 public:
  using Geometry = Grid;
  // Corners of weight 0 are still read, and for an input of 1.0 they lie beyond the grid.
  static constexpr bool kReadsProtectionZone = true;

  template <class Format>
  static void Interpolate(const Grid& grid, typename Format::Word* entry) {
    const Path path = FindPath<Format>(grid, entry);
    if constexpr (Grid::kOutputs == kAnyCount) {
      BlendEach<Format>(grid, path, entry);
    } else {
      BlendInPairs<Format>(path, entry);
    }
  }

 private:
  static constexpr uint32_t kInputs = Grid::kInputs;
  static constexpr uint32_t kCorners = kInputs + 1;
  static constexpr int kHalfBits = 32;

  struct Corner {
    const uint16_t* values;
    uint32_t weight;
  };
  using Path = std::array<Corner, kCorners>;

  // An input's fraction in the top bits and its offset in the low half: one sort orders both.
  // Equal fractions may come in either order, since the corner between them has no weight.
  using Keys = std::array<uint64_t, kInputs>;

  // A maximum alone is a conditional move; with a minimum beside it, compilers make it a branch.
  static void Order(uint64_t& larger, uint64_t& smaller) {
    const uint64_t sum = larger + smaller;
    larger = larger > smaller ? larger : smaller;
    smaller = sum - larger;
  }

  static void Sort(Keys& keys) {
    Order(keys[0], keys[1]);
    if constexpr (kInputs == 4) Order(keys[2], keys[3]);
    Order(keys[0], keys[2]);
    if constexpr (kInputs == 4) Order(keys[1], keys[3]);
    Order(keys[1], keys[2]);
  }

  template <class Format>
  static Path FindPath(const Grid& grid, const typename Format::Word* entry) {
    constexpr int kFractionShift = 64 - Format::kFractionBits;
    Keys keys;
    uint32_t origin = 0;
    uint32_t diagonal = 0;
    grid.ForInputs([&](uint32_t input) {
      const GridPosition position = Format::Locate(entry[input], grid.Cells());
      origin += position.index * grid.Offset(input);
      diagonal += grid.Offset(input);
      keys[input] = uint64_t{position.fraction} << kFractionShift | grid.Offset(input);
    });
    Sort(keys);

    Path path;
    const uint16_t* corner = grid.Values() + origin;
    uint32_t remaining = Format::kStep;
    grid.ForInputs([&](uint32_t step) {
      const auto fraction = static_cast<uint32_t>(keys[step] >> kFractionShift);
      path[step] = {corner, remaining - fraction};
      corner += static_cast<uint32_t>(keys[step]);
      remaining = fraction;
    });
    path[kInputs] = {grid.Values() + origin + diagonal, remaining};
    return path;
  }

  template <class Format>
  static void BlendEach(const Grid& grid, const Path& path, typename Format::Word* entry) {
    grid.ForOutputs([&](uint32_t output) {
      uint32_t sum = Format::kSumBias;
      Repeat<kCorners>(kCorners,
                       [&](uint32_t i) { sum += path[i].weight * path[i].values[output]; });
      entry[output] = Format::FromSum(sum);
    });
  }

  // `values[0]` in the low half and `values[2]` in the high half. One value beside them is read
  // too: the one after, or else the one before.
  static uint64_t Pair(const uint16_t* values, bool mayReadAfter) {
    static_assert(std::endian::native == std::endian::little);
    uint64_t four = 0;
    std::memcpy(&four, mayReadAfter ? values : values - 1, sizeof four);
    return (mayReadAfter ? four : four >> 16) & 0x0000'FFFF'0000'FFFF;
  }

  // A sum needs 31 bits, so one 64-bit multiplication weights two outputs.
  template <class Format>
  static void BlendInPairs(const Path& path, typename Format::Word* entry) {
    constexpr bool kFourOutputs = Grid::kOutputs == 4;
    uint64_t even = uint64_t{Format::kSumBias} << kHalfBits | Format::kSumBias;
    uint64_t odd = even;
    Repeat<kCorners>(kCorners, [&](uint32_t i) {
      const auto [values, weight] = path[i];
      const bool last = i == kInputs;  // the table may end with this corner
      even += weight * Pair(values, kFourOutputs || !last);
      odd += weight * (kFourOutputs ? Pair(values + 1, !last) : values[1]);
    });
    entry[0] = Format::FromSum(static_cast<uint32_t>(even));
    entry[1] = Format::FromSum(static_cast<uint32_t>(odd));
    entry[2] = Format::FromSum(even >> kHalfBits);
    if constexpr (kFourOutputs) entry[3] = Format::FromSum(odd >> kHalfBits);
  }
};

template <class Grid>
using CMMTetra = Simplex<Grid>;
template <class Grid>
using CMMPentahedral = Simplex<Grid>;

using CMMTetra3Out17Grid = Simplex<CompactGrid<CMMCLUT3Output<CMMCLUT3D>>>;
using CMMTetra4Out17Grid = Simplex<CompactGrid<CMMCLUT4Output<CMMCLUT3D>>>;
using CMMPenta3Out17Grid = Simplex<CompactGrid<CMMCLUT3Output<CMMCLUT4D>>>;
using CMMPenta4Out17Grid = Simplex<CompactGrid<CMMCLUT4Output<CMMCLUT4D>>>;

}  // namespace lumivane::cmm
