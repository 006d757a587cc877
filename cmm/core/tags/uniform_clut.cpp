#include "cmm/core/tags/uniform_clut.h"

#include <array>

#include "cmm/core/tags/lut_tag_base.h"

namespace lumivane::cmm {
namespace {

constexpr int kFractionBits = 15;

// Where a new grid point lies among the old ones.
struct Position {
  uint32_t index;
  int32_t fraction;
};

Position Locate(uint32_t point, uint32_t gridPoints, uint32_t side) {
  const uint32_t scaled = GridValue(point, gridPoints) * (side - 1) + 1;
  return {scaled >> 16, static_cast<int32_t>(scaled & UINT16_MAX) >> 1};
}

uint16_t Interpolate(int32_t from, int32_t to, int32_t fraction) {
  constexpr int32_t kHalf = 1 << (kFractionBits - 1);
  return static_cast<uint16_t>(from + (((to - from) * fraction + kHalf) >> kFractionBits));
}

// Resamples one input, whose neighbouring points lie `stride` values apart.
void ResampleInput(std::span<const uint16_t> source, size_t stride, uint32_t side,
                   uint32_t gridPoints, uint16_t* result) {
  std::array<Position, UINT8_MAX> positions;
  for (uint32_t i = 0; i < gridPoints; ++i) positions[i] = Locate(i, gridPoints, side);

  for (size_t line = 0; line < source.size(); line += stride * side) {
    for (const auto [index, fraction] : std::span(positions).first(gridPoints)) {
      const size_t low = line + index * stride;
      const size_t high = fraction == 0 ? low : low + stride;
      for (size_t i = 0; i < stride; ++i) {
        *result++ = Interpolate(source[low + i], source[high + i], fraction);
      }
    }
  }
}

}  // namespace

// One input at a time, from the last. That rounds as interpolating each point on its own would, but
// the work does not double with every input.
CMMRef<CMMTable> CreateUniformCLUT(CMMRef<CMMTable> clut, std::span<const uint8_t> sides,
                                   uint32_t outputs, uint32_t gridPoints, uint32_t extra,
                                   CMMMemMgr& memory) {
  const uint64_t points = CheckedPower(gridPoints, sides.size(), kCMOutOfMemory);
  Require(points * outputs * sizeof(uint16_t) + extra <= kMaxDerivedTableSize, kCMOutOfMemory);

  size_t stride = outputs;
  for (size_t input = sides.size(); input-- > 0; stride *= gridPoints) {
    const size_t size = size_t{clut->Size()} / sides[input] * gridPoints;
    auto next = MakeCounted<CMMTable>(memory, size + (input == 0 ? extra : 0), memory);
    ResampleInput(clut->Items<uint16_t>(), stride, sides[input], gridPoints,
                  next->ItemsToFill<uint16_t>().data());
    clut = std::move(next);
  }
  return clut;
}

}  // namespace lumivane::cmm
