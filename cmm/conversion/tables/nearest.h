// No interpolation at all: a colour takes the values of the nearest grid point.
#pragma once

#include <cstdint>

namespace lumivane::cmm {

template <class Grid>
struct Nearest {
  using Geometry = Grid;
  static constexpr bool kReadsProtectionZone = false;

  template <class Format>
  static void Interpolate(const Grid& grid, typename Format::Word* entry) {
    const uint16_t* point = grid.Values();
    grid.ForInputs([&](uint32_t input) {
      point += Format::NearestIndex(entry[input], grid.Cells()) * grid.Offset(input);
    });
    grid.ForOutputs([&](uint32_t output) { entry[output] = Format::FromValue(point[output]); });
  }
};

}  // namespace lumivane::cmm
