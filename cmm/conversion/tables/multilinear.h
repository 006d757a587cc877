// Interpolation along one input after the other, the last input first, rounding at every step.
#pragma once

#include "cmm/conversion/tables/formats.h"
#include "cmm/conversion/tables/grid.h"

namespace lumivane::cmm {

template <class Grid>
class Multilinear {
 public:
  using Geometry = Grid;
  // Nothing is read across a fraction of 0, and that is the fraction of an input of 1.0.
  static constexpr bool kReadsProtectionZone = false;

  using Fractions = typename Grid::template PerInput<uint32_t>;
  struct Place {
    const uint16_t* corner;  // the first of its cell
    Fractions fractions;
  };

  template <class Format>
  static void Locate(const Grid& grid, const typename Format::Word* entry, Place& place) {
    place.corner = grid.Values();
    grid.ForInputs([&](uint32_t input) {
      const GridPosition position = Format::Locate(entry[input], grid.Cells());
      place.corner += position.index * grid.Offset(input);
      place.fractions[input] = position.fraction;
    });
  }

  template <class Format>
  static void Interpolate(const Grid& grid, const Place& place, typename Format::Word* entry) {
    Color color;
    InnerInterpolate<Format>(grid, place.fractions, FirstInput(), place.corner, color);
    grid.ForOutputs([&](uint32_t output) { entry[output] = Format::FromValue(color[output]); });
  }

 private:
  using Color = typename Grid::template PerOutput<int32_t>;

  // With a fixed number of inputs an input's number is a type, so the recursion unfolds into
  // straight code; otherwise it is a plain number.
  template <uint32_t Number>
  using Input = std::integral_constant<uint32_t, Number>;
  using FirstInput = std::conditional_t<Grid::kInputs == kAnyCount, uint32_t, Input<0>>;

  static uint32_t After(uint32_t input) { return input + 1; }
  template <uint32_t Number>
  static auto After(Input<Number>) {
    return Input<Number + 1>();
  }

  // The colour within the part of the cell that `input` and the later inputs span from `corner`.
  template <class Format, class Number>
  static void InnerInterpolate(const Grid& grid, const Fractions& fractions, Number input,
                               const uint16_t* corner, Color& color) {
    if (input >= grid.Inputs()) {
      grid.ForOutputs([&](uint32_t output) { color[output] = corner[output]; });
    } else if constexpr (!std::is_same_v<Number, Input<Grid::kInputs>>) {
      InnerInterpolate<Format>(grid, fractions, After(input), corner, color);
      const uint32_t fraction = fractions[input];
      if (fraction == 0) return;
      Color far;
      InnerInterpolate<Format>(grid, fractions, After(input), corner + grid.Offset(input), far);
      grid.ForOutputs([&](uint32_t output) {
        color[output] = Format::Lerp(color[output], far[output], fraction);
      });
    }
  }
};

template <class Grid>
using CMMTrilinear = Multilinear<Grid>;
template <class Grid>
using CMMQuadlinear = Multilinear<Grid>;
template <class Grid>
using CMMNDimLinear = Multilinear<Grid>;

}  // namespace lumivane::cmm
