// The parts of a stored profile that the manager, the engine and the services all need to know.
#pragma once

#include <cstdint>

#include "lumivane/icc.h"

namespace lumivane {

// The header and the tag count, which come before the tag table.
inline constexpr uint32_t kProfileHeadSize = sizeof(icHeader) + sizeof(uint32_t);
inline constexpr uint32_t kTagEntrySize = 3 * sizeof(uint32_t);
inline constexpr uint32_t kTagAlignment = 4;

constexpr uint64_t DataAreaStart(uint64_t tagCount) {
  return kProfileHeadSize + kTagEntrySize * tagCount;
}

// Profiles are opened from this size up, and those that the library writes are padded to it.
inline constexpr uint32_t kSmallestProfile = 192;
// Profiles are opened up to this size, and the library writes none larger.
inline constexpr uint32_t kLargestProfile = 50 * 1024 * 1024;

// Still in the top byte, for comparing with kCMProfileVersion2 and kCMProfileVersion4.
constexpr uint32_t MajorVersionOf(const icHeader& header) { return header.version & 0xFF000000; }

constexpr bool HasKnownVersion(const icHeader& header) {
  const uint32_t major = MajorVersionOf(header);
  return major == kCMProfileVersion2 || major == kCMProfileVersion4;
}

// Between host byte order and that of files, either way.
void SwapProfileHeader(icHeader& header);

// Every tag begins with its type and a reserved word.
inline constexpr uint32_t kTagHeaderSize = 2 * sizeof(uint32_t);

inline constexpr uint32_t kXYZTagSize = kTagHeaderSize + sizeof(icXYZNumber);

// What precedes a curve's entries or parameters.
inline constexpr uint32_t kCurveHeadSize = kTagHeaderSize + sizeof(uint32_t);
// A curve of one entry is a gamma with 8 fraction bits.
inline constexpr double kStoredGammaOne = 256;

// A list of named colours begins with flags, two counts, and the prefix and suffix of all names.
inline constexpr uint32_t kColorNameSize = 32;
inline constexpr uint32_t kNamedColorsHeadSize =
    kTagHeaderSize + 3 * sizeof(uint32_t) + 2 * kColorNameSize;

}  // namespace lumivane
