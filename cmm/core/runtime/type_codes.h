// What a step of a conversion does, and which colour spaces lie at its ends.
#pragma once

#include <cstdint>

#include "lumivane/icc.h"
#include "platform/base/bytes.h"

namespace lumivane::cmm {

// The values are those of a profile set's transform tags.
enum class CMMConversionType : uint32_t {
  kDeviceToPCS = 1,
  kPCSToDevice = 2,
  kPCSToPCS = 3,
  kGamut = 4,
  kDeviceLink = 5,
  kIndexToPCS = 6,
  kIndexToDevice = 7,
  kPCSToIndex = 8,
  kUnset = 0xFFFFFFFF,
};

constexpr bool IsToPCS(CMMConversionType type) {
  using enum CMMConversionType;
  return type == kDeviceToPCS || type == kPCSToPCS || type == kIndexToPCS;
}

// A kCMSpace signature or one of the codes below. Lab always says which side it is on, and 'MCH5'
// to 'MCH8' appear as '5CLR' to '8CLR'.
using CMMColorSpaceType = uint32_t;
inline constexpr CMMColorSpaceType kNoSpace = 0;
inline constexpr CMMColorSpaceType kNamedIndexSpace = 1;
inline constexpr CMMColorSpaceType kPCSLabSpace = FourCC("PLab");
inline constexpr CMMColorSpaceType kDeviceLabSpace = FourCC("DLab");

inline constexpr uint32_t kMaxChannels = 15;

// Throws kCMMalformedProfile for a code that is no colour space.
uint32_t CMMGetChannelCountFromCMMSpace(CMMColorSpaceType space);

}  // namespace lumivane::cmm
