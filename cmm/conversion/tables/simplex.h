// Interpolation within the simplex that holds the colour: the path from a cell's first corner to
// its last that steps along the inputs in falling order of their fractions.
//
// Neighbouring pixels fall into different simplices, so nothing here branches on a colour.
#pragma once

#include <bit>
#include <cstring>
#include <limits>
#include <type_traits>

#include "cmm/conversion/tables/formats.h"
#include "cmm/conversion/tables/grid.h"

namespace lumivane::cmm {

template <class Grid>
class Simplex {
 public:
  using Geometry = Grid;
  // Corners of weight 0 are still read, and for an input of 1.0 they lie beyond the grid.
  static constexpr bool kReadsProtectionZone = true;

  // An input's fraction in the top bits and its offset in the low half: one sort orders both.
  // Equal fractions may come in either order, since the corner between them has no weight. The
  // offsets of a compact grid fit 16 bits.
  using Key = std::conditional_t<Grid::kPoints == kCompactGridPoints, uint32_t, uint64_t>;
  using Keys = std::array<Key, Grid::kInputs>;

  struct Place {
    const uint16_t* origin;  // the first corner of its cell
    Keys steps;              // in falling order
  };

  template <class Format>
  static void Locate(const Grid& grid, const typename Format::Word* entry, Place& place) {
    Keys keys;
    size_t origin = 0;
    grid.ForInputs([&](uint32_t input) {
      const GridPosition position = Format::Locate(entry[input], grid.Cells());
      origin += position.index * grid.Offset(input);
      keys[input] = Key{position.fraction} << kFractionShift<Format> | grid.Offset(input);
    });
    Sort(keys);

    place.origin = grid.Values() + origin;
    grid.ForInputs([&](uint32_t step) { place.steps[step] = keys[step]; });
    if constexpr (kInputs == 4) {
      // Such a table is far larger than the nearest cache. Every path has these two corners, and
      // often another beside each.
      __builtin_prefetch(place.origin);
      __builtin_prefetch(place.origin + Diagonal(grid));
    }
  }

  template <class Format>
  static void Interpolate(const Grid& grid, const Place& place, typename Format::Word* entry) {
    const Path path = FindPath<Format>(grid, place);
    if constexpr (Grid::kOutputs == 3 || Grid::kOutputs == 4) {
      BlendInPairs<Format>(path, entry);
    } else {
      BlendEach<Format>(grid, path, entry);
    }
  }

 private:
  static constexpr uint32_t kInputs = Grid::kInputs;
  static constexpr uint32_t kCorners = kInputs + 1;
  static constexpr int kHalfBits = 32;

  using KeyOffset = std::conditional_t<sizeof(Key) == sizeof(uint32_t), uint16_t, uint32_t>;
  template <class Format>
  static constexpr int kFractionShift = std::numeric_limits<Key>::digits - Format::kFractionBits;

  struct Corner {
    const uint16_t* values;
    uint32_t weight;
  };
  using Path = std::array<Corner, kCorners>;

  // A maximum alone is a conditional move; with a minimum beside it, compilers make it a branch.
  static void Order(Key& larger, Key& smaller) {
    const Key sum = larger + smaller;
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

  // From a cell's first corner to its last.
  static uint32_t Diagonal(const Grid& grid) {
    uint32_t diagonal = 0;
    grid.ForInputs([&](uint32_t input) { diagonal += grid.Offset(input); });
    return diagonal;
  }

  template <class Format>
  static Path FindPath(const Grid& grid, const Place& place) {
    Path path;
    const uint16_t* corner = place.origin;
    uint32_t remaining = Format::kStep;
    grid.ForInputs([&](uint32_t step) {
      const auto fraction = static_cast<uint32_t>(place.steps[step] >> kFractionShift<Format>);
      path[step] = {corner, remaining - fraction};
      corner += static_cast<KeyOffset>(place.steps[step]);
      remaining = fraction;
    });
    path[kInputs] = {place.origin + Diagonal(grid), remaining};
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
