// The root is found bit by bit, as in long division: ten bits exactly, ten with a rounded trial
// value, and the last ten by one division.
#include "services/colour/integer/cube_root.h"

namespace lumivane {
namespace {

constexpr uint32_t kWorkingBits = 30;
constexpr uint32_t kFractionMask = (1U << kWorkingBits) - 1;
constexpr uint32_t kBitsPerStage = 10;
constexpr uint32_t kCubeBits = 3;  // that one bit of the root uses up

struct PartialRoot {
  uint32_t root = 0;
  uint32_t remainder = 0;
  uint32_t trial = 1;  // what a next bit of 1 would take from the remainder

  // Appends the next bit, and answers it.
  bool NextBit() {
    const bool bit = remainder >= trial;
    if (bit) remainder -= trial;
    root = 2 * (root + (bit ? 1 : 0));
    return bit;
  }
};

PartialRoot ExactStage(uint32_t radicand) {
  PartialRoot state = {.remainder = radicand >> kWorkingBits};
  uint32_t rest = radicand & kFractionMask;
  for (uint32_t round = 0; round < kBitsPerStage; ++round) {
    const bool bit = state.NextBit();
    state.trial = 4 * state.trial - 3 + (bit ? 9 * state.root : 0 - 3 * state.root);
    state.remainder = (state.remainder << kCubeBits) + (rest >> (kWorkingBits - kCubeBits));
    rest = (rest << kCubeBits) & kFractionMask;
  }
  return state;
}

// Both have kWorkingBits fraction bits.
uint32_t WorkingRoot(uint32_t radicand) {
  PartialRoot state = ExactStage(radicand);
  for (uint32_t round = 0; round < kBitsPerStage; ++round) {
    if (state.remainder == 0) return state.root << (2 * kBitsPerStage - round);
    const uint32_t shift = kCubeBits * (round + 1);
    const bool bit = state.NextBit();
    state.trial = bit ? state.trial / 2 + ((9 * state.root - 3) >> shift)
                      : state.trial / 2 - ((3 * state.root + 3) >> shift);
  }
  const uint32_t divisor = state.trial & UINT16_MAX;
  if (divisor == 0) return (state.root + 1) << kBitsPerStage;
  return (state.root << kBitsPerStage) + (state.remainder << kBitsPerStage) / divisor;
}

}  // namespace

uint32_t MyFractCubeRoot(uint32_t value, uint32_t fractionBits) {
  const uint32_t shift = kWorkingBits - fractionBits;
  // The working form ends below 4. An eighth of a number has half its root.
  uint32_t doublings = 0;
  for (; value > UINT32_MAX >> shift; value >>= kCubeBits) ++doublings;
  return WorkingRoot(value << shift) >> shift << doublings;
}

}  // namespace lumivane
