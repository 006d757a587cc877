// The hue circle, from red through yellow, green, cyan, blue and magenta.
#pragma once

#include <array>
#include <cstdint>

namespace lumivane {

inline constexpr uint32_t kHueSectors = 6;

// Within a sector one of red, green and blue is `high`, one is `low`, and the third has moved by
// `progress` from one of the two towards the other. Sectors go round: the seventh is the first.
template <class Level>
constexpr std::array<Level, 3> RGBInSector(uint32_t sector, Level low, Level high, Level progress) {
  const Level rising = low + progress;
  const Level falling = high - progress;
  switch (sector % kHueSectors) {
    case 0:
      return {high, rising, low};
    case 1:
      return {falling, high, low};
    case 2:
      return {low, high, rising};
    case 3:
      return {low, falling, high};
    case 4:
      return {rising, low, high};
    default:
      return {high, low, falling};
  }
}

}  // namespace lumivane
