/*
 * Runs a tone curve over one channel in fixed point and finds the curves that a chain can do
 * without. The constructor notes once whether the entries leave the range, and both fixed-point
 * precisions go through ConvertFixed, which uses that to decide on clipping. Collapse looks ahead
 * along the linked chain and marks nodes as dropped, which IsNOP then reports. An inverse curve
 * offers the entries it was made from, so that a pair can be compared without inverting anything.
 */
#include "cmm/conversion/curves/curve_node.h"

#include <algorithm>
#include <cstdlib>

#include "cmm/conversion/curves/curve_kernels.h"
#include "cmm/conversion/matrices/matrix_node.h"
#include "cmm/conversion/table_input.h"

namespace lumivane::cmm {
namespace {

bool LeavesRange(const CMMCurveEntries& entries) {
  return std::ranges::any_of(entries, [](int32_t entry) { return entry < 0 || entry > kCurveOne; });
}

// The two entries at each end may have been flattened, and do not count.
bool IsIdentity(const CMMCurveEntries& entries) {
  for (int32_t i = 2; i <= kCurveSegments - 2; ++i) {
    // Exact, unlike SameLuts: an entry that is off by 1 keeps the curve.
    if (entries[i] != i * kCurveStep) return false;
  }
  return true;
}

}  // namespace

// The table is tested before Curve() reads it, and `table_` must stay declared ahead of
// `overshoots_`, which is computed from it.
CMMConvLut::CMMConvLut(uint32_t channel, CMMRef<CMMTable> table, CMMFloatLutInfo floatInfo,
                       CMMConvNode* previous)
    : CMMConvNode(previous),
      channel_(channel),
      table_(std::move(table)),
      floatInfo_(std::move(floatInfo)),
      overshoots_(table_ && LeavesRange(Curve().entries)) {
  if (floatInfo_.kind == CMMFloatLutKind::kParametric) power_.emplace(floatInfo_.gamma);
}

// The mark set by SetNOP is not carried over, so the copy of a dropped node is live again.
CMMConvLut::CMMConvLut(const CMMConvLut& source, CMMConvNode* previous)
    : CMMConvLut(source.channel_, source.table_, source.floatInfo_, previous) {}

CMMConvLut::CMMConvLut(PXFunction* function, CMMMemMgr& memory)
    : CMMConvLut(MakeCounted<CMMTable>(memory, function, memory), memory) {}

CMMConvLut::CMMConvLut(const CMMRef<CMMTable>& table, CMMMemMgr& memory)
    : CMMConvLut(0, table, SampledLutInfo(*table, memory), nullptr) {}

bool CMMConvLut::SameLuts(const CMMCurveEntries& first, const CMMCurveEntries& second) {
  // The entries are widened to 64 bits so that their difference cannot overflow.
  return &first == &second || std::ranges::equal(first, second, [](int64_t a, int64_t b) {
    return std::abs(a - b) <= 1;
  });
}

bool CMMConvLut::IsNOP() const { return dropped_ || !table_ || IsIdentity(Curve().entries); }

// Curves on other channels cannot affect this one and are skipped. With curves on channels 0, 1,
// 2, 0, 1, 2, the first node finds the fourth.
CMMConvNode* CMMConvLut::NextOnChannel() const {
  for (CMMConvNode& node : Chain(Next())) {
    const auto* curve = dynamic_cast<const CMMConvLut*>(&node);
    if (curve == nullptr || curve->channel_ == channel_) return &node;
  }
  return nullptr;
}

bool CMMConvLut::CancelsWith(const CMMConvLut& partner) const {
  if (!partner.table_) return false;
  const CMMCurveEntries& own = Curve().entries;
  if (const auto* forward = partner.ForwardEntries()) return SameLuts(own, *forward);
  if (const auto* forward = ForwardEntries()) return SameLuts(partner.Curve().entries, *forward);
  // Reached when neither side knows its forward curve. InvertLUT works in place and nodes can
  // share a table, so it gets a copy.
  CMMCurveEntries inverse = partner.Curve().entries;
  InvertLUT(inverse);
  return SameLuts(own, inverse);
}

bool CMMConvLut::Collapse(CMMMemMgr&) {
  CMMConvNode* next = NextOnChannel();
  if (const auto* matrix = dynamic_cast<const CMMConvMatrix*>(next)) {
    // A matrix that reads the channel needs the curve; otherwise the curve's result is lost and
    // the curve can go.
    if (matrix->Matrix().Reads(channel_)) return false;
  } else {
    auto* partner = dynamic_cast<CMMConvLut*>(next);
    if (partner == nullptr || !CancelsWith(*partner)) return false;
    // Both have to go, since either one left alone would change the colours.
    partner->SetNOP();
  }
  SetNOP();
  return true;
}

template <class Buffer>
void CMMConvLut::ConvertFixed(Buffer& buffer, uint32_t stride, uint32_t count) const {
  if (!table_) return;
  const int32_t* block = CurveWords();
  MapChannel(buffer, channel_, stride, count,
             [&](int32_t sample) { return CurveAt<Buffer>(block, TableInput<Buffer>(sample)); });

  if (!overshoots_) return;
  // The overshoot is left for the matrix to clip. Channels past kMatrixChannels are not the
  // matrix's to clip, so they are clamped here.
  if (channel_ < kMatrixChannels && dynamic_cast<const CMMConvMatrix*>(NextOnChannel())) return;
  MapChannel(buffer, channel_, stride, count,
             [](int32_t sample) { return std::clamp(sample, 0, Buffer::kOne); });
}

void CMMConvLut::Convert(CMMMinBits& buffer, CMMRuntimeInfo*, uint32_t stride,
                         uint32_t count) const {
  ConvertFixed(buffer, stride, count);
}

void CMMConvLut::Convert(CMMMaxBits& buffer, CMMRuntimeInfo*, uint32_t stride,
                         uint32_t count) const {
  ConvertFixed(buffer, stride, count);
}

uint32_t CMMConvLut::GetTransformType() const {
  return floatInfo_.kind == CMMFloatLutKind::kParametric ? kTransformParametric : kTransformTable;
}

void CMMConvLut::GetParametricConversionData(PXColorTransformParametricConversion* record) const {
  if (record == nullptr || floatInfo_.kind != CMMFloatLutKind::kParametric) {
    CMMConvNode::GetParametricConversionData(record);
    return;
  }
  const CMMFloatLutInfo& info = floatInfo_;
  record->kind = static_cast<uint32_t>(info.functionType);
  record->values.curve = {channel_, info.gamma, info.a, info.b, info.c, info.d, info.e, info.f};
}

// Scans down from the end for the last entry below 1.0 and answers the input of the entry after
// it. If entry 10 is the last one below, the result is 11 * kCurveStep. If even the final entry is
// below, the result is held at the end of the curve.
int32_t CMMConvInvLut::GetFirstMax() const {
  const CMMCurveEntries& entries = Curve().entries;
  for (int32_t i = kCurveSegments; i >= 0; --i) {
    if (entries[i] < kCurveOne) return std::min(i + 1, kCurveSegments) * kCurveStep;
  }
  return kCurveOne;
}

}  // namespace lumivane::cmm
