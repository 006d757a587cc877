#include <algorithm>

#include "cmm/core/tags/legacy_lut_tag.h"
#include "cmm/core/tags/sampled_curve.h"

namespace lumivane::cmm {
namespace {

constexpr size_t kNeutralByte = 128;

// Puts the neutral byte at exactly half the range, where a grid has its middle point.
constexpr int32_t ShiftSample(uint8_t sample) { return sample * (kCurveOne / kByteValues); }

// A byte curve at the engine's resolution; `Widen` says how a byte becomes an entry.
template <int32_t (*Widen)(uint8_t) = WidenSample>
void EncodeLut(std::span<const uint8_t> table, CMMCurveEntries& entries) {
  SampledCurve<uint8_t, Widen>(table).Fill(entries);
}

void MakePlainLut(std::span<const uint8_t> table, CMMCurveEntries& entries) {
  EncodeLut(table, entries);
  FlattenEnds(entries);
}

// The curve of a* or b* has exact values at its ends and around the neutral.
void PinChromaLut(std::span<const uint8_t> table, int32_t neutral, CMMCurveEntries& entries) {
  entries[kNeutralEntry] = neutral;
  FlattenNeutral(entries, kNeutralEntry);
  entries.front() = WidenSample(table.front());
  entries.back() = WidenSample(table.back());
}

}  // namespace

CMMRef<CMMTable> CMMLut8Tag::GetClut(CMMMemMgr& memory) {
  if (!wideClut_) wideClut_ = Widen(*StoredClut(), InterpolationProtectionZone(), memory);
  return wideClut_;
}

void CMMLut8Tag::MakeInputLut(uint32_t channel, CMMCurveEntries& entries, bool lab) {
  const std::span table = GetInputTable<uint8_t>(channel);
  if (!IsChroma(channel, lab)) return MakePlainLut(table, entries);

  EncodeLut<ShiftSample>(table, entries);
  PinChromaLut(table, ShiftSample(table[kNeutralByte]), entries);
}

void CMMLut8Tag::MakeOutputLut(uint32_t channel, CMMCurveEntries& entries, bool lab) {
  const std::span table = GetOutputTable<uint8_t>(channel);
  if (!IsChroma(channel, lab)) return MakePlainLut(table, entries);

  EncodeLut(table, entries);
  // The entries below the neutral make room as well, by moving down one place.
  std::copy(&entries[2], &entries[kNeutralEntry], &entries[1]);
  PinChromaLut(table, WidenSample(table[kNeutralByte]), entries);
}

}  // namespace lumivane::cmm
