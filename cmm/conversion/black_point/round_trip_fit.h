// Finds a device's black from the shape of its lightness round trip.
#pragma once

#include <array>
#include <cstdint>

namespace lumivane::cmm {

inline constexpr uint32_t kRampSteps = 256;

// What came back for lightnesses at equal steps from black to white. It never falls.
using LightnessRamp = std::array<float, kRampSteps>;

// A round trip is flat below the device's black and rises above it, with a soft toe between. This
// fits a parabola to the steps whose rise, times `scale`, lies from `low` up to `high`, and answers
// the lightness, in 8.24, at which it leaves the flat. 0 when there is no such fit.
int32_t RoundTripBlackPointEstimate(const LightnessRamp& ramp, float low, float high, float scale);

}  // namespace lumivane::cmm
