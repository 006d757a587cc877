// Single header fields, and the tags that are only a few numbers. A tag of another type, or one
// that is cut short, throws kCMMalformedProfile.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "lumivane/icc.h"
#include "platform/base/icc_layout.h"

namespace lumivane {

// Each answers 0 for an invalid profile.
uint32_t GetProfileVersion(CMProfileRef profile);
uint32_t GetProfileMajorVersion(CMProfileRef profile);  // Still in the top byte.
CMFourCC GetProfileCMMType(CMProfileRef profile);
CMFourCC GetProfileClass(CMProfileRef profile);
CMFourCC GetProfileColorSpace(CMProfileRef profile);
CMFourCC GetProfileConnectionSpace(CMProfileRef profile);

icXYZNumber GetXYZData(CMProfileRef profile, icTagSignature tag);
void SetXYZData(CMProfileRef profile, icTagSignature tag, const icXYZNumber& xyz);

CMDateTime GetDtimData(CMProfileRef profile, icTagSignature tag);
void SetDtimData(CMProfileRef profile, icTagSignature tag, const CMDateTime& date);

struct CurveTag {
  uint32_t count;                 // What the tag claims.
  std::vector<uint16_t> entries;  // Those of them that were read.
};

// Reads at most `size` bytes of the tag.
CurveTag GetCURVTag(CMProfileRef profile, icTagSignature tag, uint32_t size);
// No entry is the identity, and one is a gamma with 8 fraction bits.
void SetCURVTag(CMProfileRef profile, icTagSignature tag, std::span<const uint16_t> entries);

}  // namespace lumivane
