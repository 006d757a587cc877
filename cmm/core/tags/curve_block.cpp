/*
 * Works on tone curves of 4097 entries with 1.0 as 1 << 24: derives the 8-bit lookups, inverts,
 * samples a function and flattens chosen spots. The curve functions change the array in place.
 * MakeLookups reads the entries as they stand, so it has to run after any inversion or flattening.
 */
#include "cmm/core/tags/curve_block.h"

#include <algorithm>
#include <cstdlib>

namespace lumivane::cmm {
namespace {

constexpr int kStepBits = 12;
constexpr int32_t kLast = kCurveSegments;

// The curve at an 8-bit input, with 1.0 as 0x1000.
int32_t AtByte(const CMMCurveEntries& entries, int32_t byte) {
  constexpr int32_t kByteToCurve = 0x10101;  // 255 falls just short of 1.0
  const int32_t input = byte * kByteToCurve;
  // Byte 255 gives 0xFFFFFF and so index 4095, which keeps index + 1 inside the array.
  const int32_t index = input >> kStepBits;
  const int64_t rise = int64_t{entries[index + 1]} - entries[index];
  const int64_t gain = (rise * (input % kCurveStep) + kCurveStep / 2) >> kStepBits;
  return static_cast<int32_t>((entries[index] + gain) >> kStepBits);
}

// The running maximum, read backwards for a falling curve. Only the first entry may be 0, so that
// the inverse of a curve with a flat black still begins at its very end.
CMMCurveEntries MakeRising(const CMMCurveEntries& entries, bool falling) {
  CMMCurveEntries rising;
  rising[0] = entries[falling ? kLast : 0];
  for (int32_t i = 1; i <= kLast; ++i) {
    const int32_t value = entries[falling ? kLast - i : i];
    // Entries 0, 0, 0, 4096 become 0, 1, 1, 4096, so output 0 stays in segment 0 and inverts to 0.
    rising[i] = std::max(rising[i - 1], value == 0 ? 1 : value);
  }
  return rising;
}

}  // namespace

void MakeLookups(CMMCurveBlock& block) {
  constexpr uint32_t kByteMax = kByteValues - 1;
  constexpr int32_t kMinPerByte = kCurveSegments / kByteValues;

  for (int32_t byte = 0; byte < kByteValues; ++byte) {
    const int32_t value = AtByte(block.entries, byte);
    block.byteToMin[byte] = value;
    // The clamp matters at the top: on the identity, byte 255 gives 4095, and (4095 + 8) / 16 is
    // 256.
    block.byteToByte[byte] =
        std::clamp<int32_t>((value + kMinPerByte / 2) / kMinPerByte, 0, kByteMax);
  }
  for (int32_t i = 0; i < kCurveEntries; ++i) {
    const auto entry = static_cast<uint32_t>(block.entries[i]);
    // At an entry of 1.0 the sum is 4286578688, which fits 32 bits only because it is unsigned.
    block.minToByte[i] = static_cast<uint8_t>((entry * kByteMax + kCurveOne / 2) / kCurveOne);
  }
}

void InvertLUT(CMMCurveEntries& entries) {
  const bool falling = entries[kLast] < entries[0];
  const CMMCurveEntries rising = MakeRising(entries, falling);

  int32_t segment = 0;
  for (int32_t i = 0; i <= kLast; ++i) {
    // Outputs and entries both rise, so the segment never has to move back. For the curve x / 2,
    // output 4096 meets entry 2 exactly and gives input 8192.
    const int64_t output = int64_t{i} * kCurveStep;
    while (segment < kLast - 1 && rising[segment + 1] <= output) ++segment;

    const int64_t low = rising[segment];
    const int64_t span = rising[segment + 1] - low;
    // A flat segment gives its upper end, which also avoids a division by 0.
    const int64_t within = span > 0 ? ((output - low) * kCurveStep + span / 2) / span : kCurveStep;
    const auto input =
        static_cast<int32_t>(std::clamp<int64_t>(segment * kCurveStep + within, 0, kCurveOne));
    // A falling curve was read from its far end, so its inputs are counted back from 1.0.
    entries[i] = falling ? kCurveOne - input : input;
  }
  FlattenGentleEnds(entries);
}

void MakeLutFromPXFunction(PXFunction* function, CMMCurveEntries& entries) {
  SampleCurve(entries,
              [=](double x) { return PXFunctionValueAt(function, static_cast<float>(x)); });
}

void FlattenNeutral(CMMCurveEntries& entries, int32_t neutral) {
  // Copies from the back because the ranges overlap. The last entry stays and the one before it is
  // overwritten; `neutral` must lie from 1 to kLast - 2.
  std::copy_backward(&entries[neutral + 1], &entries[kLast - 1], &entries[kLast]);
  entries[neutral - 1] = entries[neutral + 1] = entries[neutral];
}

void FlattenEnds(CMMCurveEntries& entries) {
  entries[1] = entries[0];
  entries[kLast - 1] = entries[kLast];
}

void FlattenGentleEnds(CMMCurveEntries& entries) {
  // The identity rises by kCurveStep from one entry to the next.
  if (std::abs(entries[1] - entries[0]) < kCurveStep) entries[1] = entries[0];
  if (std::abs(entries[kLast] - entries[kLast - 1]) < kCurveStep) {
    entries[kLast - 1] = entries[kLast];
  }
}

}  // namespace lumivane::cmm
