// An imaginary offset press on coated paper.
#pragma once

#include <array>

#include "platform/math/matrix3.h"

namespace lumivane::press {

// Cyan, magenta, yellow and black, each from 0 to 1.
using Inks = std::array<double, 4>;

// The most that the four inks may add up to.
inline constexpr double kInkLimit = 3.0;

// L* of the darkest gray. The press can print a little darker, but only with a blue cast.
inline constexpr double kBlackLightness = 10.5;

inline constexpr Vector3 kPaperLab = {95, 0, -2};

// The Lab colour that the inks print, with the paper as white.
Vector3 Print(const Inks& inks);

// The inks that come nearest to a colour within the ink limit. Black joins in the darker tones.
Inks Separate(Vector3 lab);

}  // namespace lumivane::press
