#pragma once

#include <array>

#include "lumivane/icc.h"

namespace lumivane::postscript {

// X, Y and Z. Both we and the printer divide by them, so the functions here throw
// kCMMalformedProfile rather than answer a component that is negative, zero or nearly zero.
using White = std::array<CMFixed, 3>;

White CheckedWhite(const icXYZNumber& xyz);

White Illuminant(const icHeader& header);
White MediaWhite(CMProfileRef profile);
// The media white if the header asks for absolute colorimetry, else the illuminant.
White WhiteOfIntent(CMProfileRef profile, const icHeader& header);

// Scaled to a Y of 1, as a WhitePoint must be.
White Normalised(const White& white);

// What each component of `from` is multiplied by to give `to`.
std::array<CMFixed, 3> Ratios(const White& to, const White& from);

// Cuts the fraction off a multiple of 1/65536. Throws kCMMalformedProfile when it is too large.
CMFixed CheckedFixed(double steps);

}  // namespace lumivane::postscript
