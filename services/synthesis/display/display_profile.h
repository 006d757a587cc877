// Builds a display's profile from its description, wherever that came from.
#pragma once

#include <optional>

#include "lumivane/icc.h"
#include "services/synthesis/display/chromaticities.h"
#include "services/synthesis/display/native_table.h"

namespace lumivane {

inline constexpr double kAutomaticTargetGamma = 1.8;

struct DisplayProfileSpec {
  // How the display behaves by itself. The table, if any, takes the place of the gammas.
  Phosphors phosphors;
  Chromaticity white;
  Vector3 gammas = {};
  std::optional<NativeTable> table;

  // How it is to behave; 0 leaves it as it is.
  double targetGamma = 0;
  uint16_t targetWhite = 0;  // kelvin
};

icHeader DisplayHeader();

// Throws kCMBadParameter when the whites and primaries span no colour space.
void CheckDisplaySpec(const DisplayProfileSpec& spec);

// Writes the header and all tags but the texts. It checks the spec first, and so throws before it
// writes anything.
void _NewDisplayProfile(CMProfileRef profile, const DisplayProfileSpec& spec);

}  // namespace lumivane
