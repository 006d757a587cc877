// No interpolation at all: a colour takes the values of the nearest grid point.
#pragma once

#include <cstdint>

namespace lumivane::cmm {

template <class Grid>
struct Nearest {
  using Geometry = Grid;
  static constexpr bool kReadsProtectionZone = false;
  using Place = const uint16_t*;

  template <class Format>
  static void Locate(const Grid& grid, const typename Format::Word* entry, Place& point) {
    point = grid.Values();
    grid.ForInputs([&](uint32_t input) {
      point += Format::NearestIndex(entry[input], grid.Cells()) * grid.Offset(input);
    });
  }

  template <class Format>
  static void Interpolate(const Grid& grid, Place point, typename Format::Word* entry) {
    grid.ForOutputs([&](uint32_t output) { entry[output] = Format::FromValue(point[output]); });
  }
};

}  // namespace lumivane::cmm
