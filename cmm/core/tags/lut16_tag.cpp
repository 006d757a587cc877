#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "cmm/core/tags/legacy_lut_tag.h"
#include "cmm/core/tags/sampled_curve.h"

namespace lumivane::cmm {
namespace {

using Curve = SampledCurve<uint16_t>;

constexpr size_t kLabChannels = 3;

// A range is what 0xFFFF is scaled to on the way into or out of the tag.
constexpr int32_t kFullRange = 0xFFFF;
constexpr int32_t kToLegacyRange = 0xFF00;
constexpr int32_t kToRoundedLegacyRange = 0xFF01;
constexpr int32_t kFromLegacyRange = 0x10100;

// Where a* and b* are 0 in the two encodings, as curve values.
constexpr int32_t kLegacyZero = 0x800000;
constexpr int32_t kModernZero = 0x808080;

constexpr int32_t kSampleStep = 0x100;  // one 16-bit step, as a curve value

int32_t Scaled(int64_t value, int32_t range) {
  return static_cast<int32_t>(
      std::min<int64_t>((value * range + kFullRange / 2) / kFullRange, kCurveOne));
}

// A table is built so that the neutral falls on a grid point. The encoding whose neutral comes
// nearest to one is taken to be the table's; the earlier wins a tie.
int32_t GetInputABRange(Curve curve, uint32_t gridPoints) {
  const auto miss = [&](int32_t neutral) {
    const double position =
        static_cast<double>(curve.ApplyLut(neutral)) / kCurveOne * (gridPoints - 1);
    return std::abs(position - std::round(position));
  };
  const double legacy = miss(kLegacyZero);
  const double roundedLegacy = miss(0x800080);  // 0x8000 of 0xFFFF
  const double modern = miss(0x808081);         // 0x8080 of 0xFFFF

  if (legacy <= std::min(roundedLegacy, modern)) return kToLegacyRange;
  return modern < roundedLegacy ? kFullRange : kToRoundedLegacyRange;
}

// Values are rescaled unless the curve already takes the grid's `zero` to the engine's neutral.
int32_t GetOutputABRange(Curve curve, int32_t zero) {
  return std::abs(curve.ApplyLut(zero) - kModernZero) < kSampleStep ? kFullRange : kFromLegacyRange;
}

// Halfway between the least and the greatest value of one channel.
uint32_t MiddleValue(std::span<const uint16_t> lab, size_t channel) {
  uint16_t least = UINT16_MAX;
  uint16_t greatest = 0;
  for (size_t i = channel; i < lab.size(); i += kLabChannels) {
    least = std::min(least, lab[i]);
    greatest = std::max(greatest, lab[i]);
  }
  return (least + greatest + 1) / 2;
}

}  // namespace

int32_t CMMLut16Tag::GetInputLabRange(uint32_t channel) const {
  constexpr int32_t kLegacyWhite = 0xFF00FF;
  constexpr int32_t kNearlyOne = 0xFF8080;  // halfway from there to the end

  Curve curve(GetInputTable<uint16_t>(channel));
  if (channel != 0) return GetInputABRange(curve, GetCLutPoints());
  return curve.ApplyLut(kLegacyWhite) < kNearlyOne ? kFullRange : kToLegacyRange;
}

int32_t CMMLut16Tag::GetOutputLabRange(uint32_t channel) {
  Curve curve(GetOutputTable<uint16_t>(channel));
  const LabCriticalValues& critical = GetLabCriticalValues();
  if (channel != 0) return GetOutputABRange(curve, critical.zero[channel - 1]);
  const bool reachesTop =
      critical.maxL == UINT16_MAX && curve.ApplyLut(kCurveOne) > kCurveOne - kSampleStep;
  return reachesTop ? kFullRange : kFromLegacyRange;
}

// The lightest point is taken for neutral, except in a grid of corners only, whose middle is.
const CMMLut16Tag::LabCriticalValues& CMMLut16Tag::GetLabCriticalValues() {
  constexpr uint32_t kLeastModernZero = 0x8041;
  if (critical_) return *critical_;
  Require(GetOutputChan() == kLabChannels, kCMMalformedProfile);

  const std::span lab = StoredClut()->Items<uint16_t>().first(ClutValueCount(kCMMalformedProfile));
  std::array<uint16_t, kLabChannels> lightest{};
  for (size_t i = 0; i < lab.size(); i += kLabChannels) {
    if (lab[i] > lightest[0]) lightest = {lab[i], lab[i + 1], lab[i + 2]};
  }
  const auto zero = [&](size_t channel) {
    const uint32_t value =
        GetCLutPoints() == kMinGridPoints ? MiddleValue(lab, channel) : lightest[channel];
    return value < kLeastModernZero ? kLegacyZero : kModernZero;
  };
  return critical_.emplace(LabCriticalValues{lightest[0], {zero(1), zero(2)}});
}

void CMMLut16Tag::MakeInputLut(uint32_t channel, CMMCurveEntries& entries, bool lab) {
  Curve curve(GetInputTable<uint16_t>(channel));
  const int32_t range = lab ? GetInputLabRange(channel) : kFullRange;
  if (range == kFullRange) {
    curve.Fill(entries);
  } else {
    for (int32_t i = 0; i < kCurveEntries; ++i) {
      entries[i] = curve.ApplyLut(Scaled(i * kCurveStep, range));
    }
  }

  if (!IsChroma(channel, lab)) return FlattenEnds(entries);
  FlattenNeutral(entries, kNeutralEntry);
}

void CMMLut16Tag::MakeOutputLut(uint32_t channel, CMMCurveEntries& entries, bool lab) {
  Curve(GetOutputTable<uint16_t>(channel)).Fill(entries);
  if (const int32_t range = lab ? GetOutputLabRange(channel) : kFullRange; range != kFullRange) {
    for (int32_t& entry : entries) entry = Scaled(entry, range);
  }

  if (!IsChroma(channel, lab)) return FlattenEnds(entries);
  FlattenNeutral(entries, GetLabCriticalValues().zero[channel - 1] / kCurveStep);
}

}  // namespace lumivane::cmm
