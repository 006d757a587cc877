// A display's primaries and white, and the XYZ that follows from them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/math/matrix3.h"

namespace lumivane {

struct Chromaticity {
  double x = 0;
  double y = 0;
};

struct Phosphors {
  Chromaticity red;
  Chromaticity green;
  Chromaticity blue;
};

inline constexpr Phosphors kTypicalPhosphors = {{0.63, 0.34}, {0.295, 0.605}, {0.155, 0.077}};

std::optional<Phosphors> FindPhosphorSet(std::string_view name);

// Whether each lies in the region where a real display has it.
bool CheckPhosphors(const Phosphors& phosphors, Chromaticity white);

// The CIE's daylight of that temperature; (0, 0) outside 4000 to 24999 K.
Chromaticity GetXYFromTemp(uint16_t kelvin);

struct DisplayXYZ {
  Matrix3 primaries;  // a row each; they add up to the white
  Vector3 white;      // Y is 1
};

// Throws kCMBadParameter when a y is 0, or the primaries lie on one line.
DisplayXYZ ConvertSpecToXYZ(const Phosphors& phosphors, Chromaticity white);

}  // namespace lumivane
