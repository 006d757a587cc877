/*
 * Replaces each entry of a Max buffer by something of a colour in a named-colour list. The policy
 * says whether the entry holds an index or a connection-space colour, which NearestIndex turns
 * into an index, and whether the index itself or the values from AnswerValues go out. Records are
 * runs of 16-bit words, recordWords_ apart, in one table fetched at construction.
 */
#include "cmm/conversion/named/named_color_nodes.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "cmm/conversion/tables/formats.h"

namespace lumivane::cmm {
namespace {

constexpr uint32_t kPCSChannels = 3;
using Lab16 = std::array<int32_t, kPCSChannels>;

// Rounds to the scale of the records. The sum is formed in 64 bits, and the clamp brings negative
// or excessive samples to the nearest end.
int32_t To16Bits(int32_t sample) {
  constexpr int64_t kUnit = CMMMaxBits::kOne >> 16;
  return static_cast<int32_t>(std::clamp<int64_t>((sample + kUnit / 2) / kUnit, 0, UINT16_MAX));
}

// a* and b* span two and a half times the range of L*, and count that much more.
uint32_t Distance(const Lab16& wanted, const uint16_t* color) {
  // A sum of absolute differences, not a Euclidean distance. Differences of 10, 3 and 4 give a
  // chroma of 7 and a result of 10 + 14 + 3 = 27. The largest possible result, 393210, is far
  // below UINT32_MAX.
  const int32_t chroma = std::abs(wanted[1] - color[1]) + std::abs(wanted[2] - color[2]);
  return std::abs(wanted[0] - color[0]) + 2 * chroma + chroma / 2;
}

}  // namespace

CMMConvNMCL::CMMConvNMCL(NMCLPolicy policy, CMMNamedColorTag& tag, CMMColorSpaceType space,
                         CMMMemMgr& memory, CMMConvNode* previous)
    : CMMConvNode(previous),
      policy_(policy),
      colorCount_(tag.GetColorCount()),
      deviceCount_(tag.GetDeviceCount()),
      recordWords_(tag.GetRecordWords()),
      records_(tag.GetNamedColorData(space, memory)) {}

uint32_t CMMConvNMCL::GetMaxNofChannels() const { return std::max(kPCSChannels, deviceCount_); }

uint32_t CMMConvNMCL::NearestIndex(const int32_t* lab) const {
  const Lab16 wanted = {To16Bits(lab[0]), To16Bits(lab[1]), To16Bits(lab[2])};
  const uint16_t* records = records_->UInt16Data();
  uint32_t nearest = 0;
  uint32_t least = UINT32_MAX;
  for (size_t i = 0; i < colorCount_; ++i) {
    const uint32_t distance =
        Distance(wanted, records + i * recordWords_ + CMMNamedColorTag::kPCSWord);
    if (distance < least) {
      least = distance;
      nearest = i;
    }
  }
  return nearest + 1;
}

std::span<const uint16_t> CMMConvNMCL::AnswerValues(uint32_t index) const {
  // The test has to precede the subtraction, which would wrap for index 0. A negative sample
  // arrives as a huge unsigned number and fails here too.
  Require(index >= 1 && index <= colorCount_, kCMNamedColorNotFound);
  const auto record = records_->Items<uint16_t>().subspan(size_t{index - 1} * recordWords_);
  return policy_.answer == NamedColorPart::kPCS
             ? record.subspan(CMMNamedColorTag::kPCSWord, kPCSChannels)
             : record.subspan(CMMNamedColorTag::kDeviceWord, deviceCount_);
}

void CMMConvNMCL::Convert(CMMMaxBits& buffer, CMMRuntimeInfo*, uint32_t stride,
                          uint32_t count) const {
  for (uint32_t i = 0; i < count; ++i) {
    int32_t* entry = buffer.words + i * stride;
    const uint32_t index = policy_.key == NamedColorPart::kIndex ? entry[0] : NearestIndex(entry);
    if (policy_.answer == NamedColorPart::kIndex) {
      entry[0] = static_cast<int32_t>(index);
    } else {
      // Writes three or deviceCount_ channels, so the stride must cover them; GetMaxNofChannels
      // reports the larger number.
      std::ranges::transform(AnswerValues(index), entry, CLUTFormat<CMMMaxBits>::FromValue);
    }
  }
}

void CMMConvNMCL::Convert(CMMMinBits&, CMMRuntimeInfo*, uint32_t, uint32_t) const {
  Fail(kCMUnsupportedLayout);
}

void CMMConvNMCL::Convert(CMMFloatBits&, CMMRuntimeInfo*, uint32_t, uint32_t) const {
  Fail(kCMUnsupportedLayout);
}

}  // namespace lumivane::cmm
