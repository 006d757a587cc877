// The ends of a profile's transforms, and the gamma of its tone curves.
#include "lumivane/profile_info.h"

#include <algorithm>

#include "lumivane/elements.h"
#include "lumivane/profile_sets.h"
#include "manager/profile/profile.h"
#include "manager/profile/simple_tags.h"
#include "platform/base/numeric.h"

namespace lumivane {
namespace {

uint32_t ChannelsOfSpace(CMFourCC space) {
  struct Space {
    CMFourCC code;
    uint32_t channels;
  };
  static constexpr Space kSpaces[] = {
      {kCMSpaceGray, 1},     {kCMSpaceRGB, 3},    {kCMSpaceXYZ, 3},      {kCMSpaceLab, 3},
      {kCMSpaceHSV, 3},      {kCMSpaceHLS, 3},    {kCMSpace3Color, 3},   {kCMSpaceNamed, 3},
      {kCMSpaceCMYK, 4},     {kCMSpace4Color, 4}, {kCMSpace5Color, 5},   {kCMSpace5Channel, 5},
      {kCMSpace6Channel, 6}, {kCMSpace6Color, 6}, {kCMSpace7Channel, 7}, {kCMSpace7Color, 7},
      {kCMSpace8Channel, 8}, {kCMSpace8Color, 8}};
  const Space* known = std::ranges::find(kSpaces, space, &Space::code);
  Require(known != std::end(kSpaces), kCMBadParameter);
  return known->channels;
}

// The entry has 8 fraction bits, which cannot hold the two commonest gammas exactly.
CMFixed GammaOfExponent(uint16_t entry) {
  constexpr auto kNear1_8 = static_cast<uint16_t>(1.8 * kStoredGammaOne);
  constexpr auto kNear2_2 = static_cast<uint16_t>(2.2 * kStoredGammaOne);
  if (entry == kNear1_8 || entry == kNear1_8 + 1) return DoubleToFixed(1.8);
  if (entry == kNear2_2) return DoubleToFixed(2.2);
  return DoubleToFixed(entry / kStoredGammaOne);
}

// Solves the integral of x^g from 0 to 1, which is 1 / (g + 1), for g.
CMFixed EstimateGamma(std::span<const uint16_t> entries) {
  const int first = entries.front();
  int64_t sum = 0;
  for (const int entry : entries) sum += entry - first;
  const auto area = static_cast<uint32_t>(sum - (entries.back() - first) / 2);
  Require(area != 0, kCMInvalidProfile);

  const double square = static_cast<double>(entries.size() - 1) * UINT16_MAX;
  const auto gamma = SaturatingCast<int64_t>((square / area - 1.0) * kFixedOne + 0.5);
  // A gamma has no sign, so it may use all 32 bits.
  return static_cast<CMFixed>(std::min<int64_t>(gamma, UINT32_MAX));
}

CMFixed GammaOfCurve(std::span<const uint16_t> entries) {
  if (entries.empty()) return kFixedOne;
  return entries.size() == 1 ? GammaOfExponent(entries[0]) : EstimateGamma(entries);
}

void GetProfileIndGamma(CMProfileRef profile, icTagSignature tag, CMFixed* gamma, uint16_t* count,
                        uint16_t* table) {
  Require(table == nullptr || count != nullptr, kCMBadParameter);
  uint32_t tagSize = 0;
  Check(CMGetProfileElement(profile, tag, &tagSize, nullptr));
  Require(tagSize >= kCurveHeadSize, kCMInvalidProfile);

  // Callers have 16 bits for the count.
  const auto entryCount = static_cast<uint16_t>(GetCURVTag(profile, tag, kCurveHeadSize).count);
  const uint32_t curveSize = kCurveHeadSize + entryCount * sizeof(uint16_t);
  Require(curveSize <= tagSize, kCMInvalidProfile);

  if (gamma != nullptr || table != nullptr) {
    const std::vector<uint16_t> entries = GetCURVTag(profile, tag, curveSize).entries;
    if (gamma != nullptr) *gamma = GammaOfCurve(entries);
    if (table != nullptr) std::copy_n(entries.begin(), std::min(entryCount, *count), table);
  }
  SetIfWanted(count, entryCount);
}

}  // namespace
}  // namespace lumivane

using namespace lumivane;

CMStatus CMGetProfileTransformInfo(CMProfileRef profile, uint32_t direction, CMFourCC* sourceSpace,
                                   CMFourCC* destinationSpace, uint32_t* sourceChannels,
                                   uint32_t* destinationChannels) {
  if (!CheckValidProfile(profile)) return kCMInvalidProfile;
  if (direction < kCMTransformDeviceToPCS || direction > kCMTransformPCSToPCS) {
    return kCMBadParameter;
  }
  return Guarded([&] {
    const CMFourCC device = GetProfileColorSpace(profile);
    const CMFourCC connection = GetProfileConnectionSpace(profile);
    const CMFourCC from = direction == kCMTransformDeviceToPCS ? device : connection;
    const CMFourCC to = direction == kCMTransformPCSToDevice ? device : connection;
    const uint32_t fromChannels = ChannelsOfSpace(from);
    const uint32_t toChannels = ChannelsOfSpace(to);

    SetIfWanted(sourceSpace, from);
    SetIfWanted(destinationSpace, to);
    SetIfWanted(sourceChannels, fromChannels);
    SetIfWanted(destinationChannels, toChannels);
  });
}

CMStatus CMGetProfileGamma(CMProfileRef profile, CMFixed* redGamma, uint16_t* redCount,
                           uint16_t* redTable, CMFixed* greenGamma, uint16_t* greenCount,
                           uint16_t* greenTable, CMFixed* blueGamma, uint16_t* blueCount,
                           uint16_t* blueTable) {
  return Guarded([&] {
    GetProfileIndGamma(profile, kCMTagRedCurve, redGamma, redCount, redTable);
    GetProfileIndGamma(profile, kCMTagGreenCurve, greenGamma, greenCount, greenTable);
    GetProfileIndGamma(profile, kCMTagBlueCurve, blueGamma, blueCount, blueTable);
  });
}

CMStatus CMGetLumivaneVersion(uint32_t* version) {
  if (version == nullptr) return kCMBadParameter;
  *version = kCMLumivaneVersion;
  return kCMSuccess;
}
