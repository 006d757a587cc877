// The curves that carry a colour from one encoding of the connection space to another.
//
// Those for the D50 white and for the two Lab encodings are made once and shared by all worlds.
#pragma once

#include "cmm/core/tags/float_lut_info.h"
#include "cmm/core/tags/table.h"
#include "lumivane/icc.h"

namespace lumivane::cmm {

struct PCSCurve {
  CMMRef<CMMTable> table;
  CMMFloatLutInfo info;
};

// From one component of XYZ to the L* / 100 that it would give as Y. Above the white that is more
// than 1.0, so a matrix must follow.
PCSCurve CreateXYZToLabLut(const icXYZNumber& white, uint32_t channel, CMMMemMgr& memory);

// The way back. An input holds L* / 100 times kLightnessInputScale, which leaves room above white.
PCSCurve CreateLabToXYZLut(const icXYZNumber& white, uint32_t channel, CMMMemMgr& memory);
inline constexpr double kLightnessInputScale = 255.0 / 512;

// Between the Lab of version 2, whose L* 100 is 0xFF00, and that of version 4. All three channels
// differ by the same factor.
PCSCurve LegacyLabToPCSLut();
PCSCurve PCSToLegacyLabLut();

// Brings `count` values of L*, `stride` apart, from the encoding of version 2 to that of version 4.
void RescaleLChannel(uint16_t* values, uint32_t count, uint32_t stride);

constexpr std::array<CMFixed, 3> Components(const icXYZNumber& xyz) {
  return {xyz.X, xyz.Y, xyz.Z};
}

}  // namespace lumivane::cmm
