// The one form in which the engine holds a tone curve, and the arithmetic on it.
#pragma once

#include <array>
#include <cstdint>

#include "lumivane/objects.h"
#include "platform/base/numeric.h"

namespace lumivane::cmm {

inline constexpr int32_t kCurveOne = 1 << 24;
inline constexpr int32_t kCurveSegments = 4096;
inline constexpr int32_t kCurveEntries = kCurveSegments + 1;
inline constexpr int32_t kCurveStep = kCurveOne / kCurveSegments;
inline constexpr int32_t kByteValues = 256;

// Entry i is the curve at i * kCurveStep. Inputs and entries run from 0 to kCurveOne.
using CMMCurveEntries = std::array<int32_t, kCurveEntries>;

// The lookups spare 8-bit conversions all arithmetic. Every block that a tag hands out has them.
struct CMMCurveBlock {
  CMMCurveEntries entries;
  std::array<int32_t, kByteValues> byteToMin;  // "min": 1.0 is 0x1000
  std::array<uint8_t, kCurveEntries> minToByte;
  std::array<uint32_t, kByteValues> byteToByte;
};
static_assert(sizeof(CMMCurveBlock) == 22536);

// Holds the value to 0 to 1; NaN gives 0.
constexpr int32_t RoundToCurveEntry(double value) {
  return RoundToInteger(ClampReal(value, 0.0, 1.0) * kCurveOne);
}

// Sets the entries to `curve(x)`, a function of a double from 0 to 1.
template <class Curve>
void SampleCurve(CMMCurveEntries& entries, Curve&& curve) {
  for (int32_t i = 0; i < kCurveEntries; ++i) {
    entries[i] = RoundToCurveEntry(curve(static_cast<double>(i) / kCurveSegments));
  }
}

// Derives the three lookups from the entries.
void MakeLookups(CMMCurveBlock& block);

// Replaces a curve by its inverse. One that is not monotonic is first made so.
void InvertLUT(CMMCurveEntries& entries);

// Samples the function, whose values are held to 0 to 1.
void MakeLutFromPXFunction(PXFunction* function, CMMCurveEntries& entries);

// Where a* and b* are 0: 0x8080, as in the Lab encoding of version 4, which the engine works in.
inline constexpr int32_t kNeutralEntry = 2056;

// Gives the two neighbours of `neutral` its value, so that nearly gray colours come out gray. The
// entries above make room by moving up one place.
void FlattenNeutral(CMMCurveEntries& entries, int32_t neutral);

// Gives the entry beside each end the end's value, so that nearly black and nearly white come out
// pure. The second form leaves an end alone unless the curve is flatter there than the identity.
void FlattenEnds(CMMCurveEntries& entries);
void FlattenGentleEnds(CMMCurveEntries& entries);

}  // namespace lumivane::cmm
