/*
 * Checks a tag's channel counts and grid size, from which the size of its grid and of the zone
 * after it are then computed.
 */
#include "cmm/core/tags/lut_tag_base.h"

#include <algorithm>

#include "cmm/core/runtime/type_codes.h"

namespace lumivane::cmm {

CMMLutTagBase::CMMLutTagBase(icTagSignature signature, CMFourCC type, uint32_t inputs,
                             uint32_t outputs)
    : CMMTag(signature, type), inputs_(inputs), outputs_(outputs) {
  Require(std::min(inputs, outputs) > 0 && std::max(inputs, outputs) <= kMaxChannels,
          kCMMalformedProfile);
}

void CMMLutTagBase::SetCLutPoints(uint32_t gridPoints) {
  Require(gridPoints >= kMinGridPoints, kCMMalformedProfile);
  gridPoints_ = gridPoints;
}

uint32_t CMMLutTagBase::ClutValueCount(CMStatus failure) const {
  return CheckedMultiply(outputs_, CheckedPower(gridPoints_, inputs_, failure), failure);
}

// Adds up the strides of the inputs, in grid points. For 3 inputs of 17 points that is 1 + 17 +
// 289 = 307, and with 3 outputs of two bytes 307 * 6 = 1842 bytes.
uint32_t CMMLutTagBase::InterpolationProtectionZone() const {
  uint64_t points = 0;
  for (uint32_t input = 0; input < inputs_; ++input) {
    points += CheckedPower(gridPoints_, input, kCMOutOfMemory);
  }
  return CheckedMultiply(points, outputs_ * sizeof(uint16_t), kCMOutOfMemory);
}

CMMRef<CMMTable> CMMLutTagBase::Widen(const CMMTable& bytes, uint32_t extra, CMMMemMgr& memory) {
  // 257 is 0x101, which repeats the byte in both halves of the word: 0x80 becomes 0x8080, and 0xFF
  // exactly 0xFFFF.
  constexpr uint16_t kByteToWord = 257;
  auto words = MakeCounted<CMMTable>(memory, bytes.Size() * sizeof(uint16_t) + extra, memory);
  std::ranges::transform(bytes.Items<uint8_t>(), words->ItemsToFill<uint16_t>().begin(),
                         [](uint8_t byte) { return static_cast<uint16_t>(byte * kByteToWord); });
  return words;
}

uint16_t GridValue(uint32_t index, uint32_t gridPoints) {
  // Needs at least two grid points, or the divisor is zero.
  return RoundToInteger<uint16_t>(static_cast<double>(index) / (gridPoints - 1) * UINT16_MAX);
}

}  // namespace lumivane::cmm
