#pragma once

#include <cstdint>

namespace lumivane {

// The cube root of a number with `fractionBits` (at most 30) fraction bits, in the same form.
uint32_t MyFractCubeRoot(uint32_t value, uint32_t fractionBits);

}  // namespace lumivane
