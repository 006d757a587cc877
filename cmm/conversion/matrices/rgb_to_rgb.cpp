/*
 * Runs three curves, a matrix and three more curves over RGB samples as one node, with a kernel
 * for each precision. The constructor takes over the nodes and, where each side has one curve for
 * all channels, builds tables for the vector unit. Packed bytes then go through those tables or an
 * integer kernel, Min samples through a single pass, Max samples through three passes over the
 * buffer, and floats through the linked sub-nodes. The same sub-nodes answer for the transform
 * type and the parametric records.
 */
#include "cmm/conversion/matrices/rgb_to_rgb.h"

#include "cmm/conversion/curves/curve_kernels.h"
#include "cmm/conversion/matrices/fixed_point.h"
#include "cmm/conversion/table_input.h"
#include "cmm/core/runtime/trace.h"

namespace lumivane::cmm {
namespace {

// Comparing each curve with that of channel 0 is enough. The entries count, so separate nodes that
// hold equal curves pass.
bool AllSame(const CMMConvRGBToRGB::Curves& curves) {
  return std::ranges::all_of(curves, [&](const CMMConvLut* curve) {
    return CMMConvLut::SameLuts(curves[0]->Curve().entries, curve->Curve().entries);
  });
}

std::array<const CMMCurveBlock*, kMatrixChannels> Blocks(const CMMConvRGBToRGB::Curves& curves) {
  return {&curves[0]->Curve(), &curves[1]->Curve(), &curves[2]->Curve()};
}

std::array<const int32_t*, kMatrixChannels> Words(const CMMConvRGBToRGB::Curves& curves) {
  return {curves[0]->CurveWords(), curves[1]->CurveWords(), curves[2]->CurveWords()};
}

}  // namespace

CMMConvRGBToRGB::CMMConvRGBToRGB(CMMMemMgr& memory, const Curves& inputs, CMMConvMatrix& matrix,
                                 const Curves& outputs)
    : CMMConvNode(nullptr), inputs_(inputs), matrix_(&matrix), outputs_(outputs) {
  CMMConvLut& head = *inputs[0];
  // The copy has to come before SetNOP, while the head is still a working curve. From here on
  // inputs_[0] is the copy, which the destructor deletes, and inputs[0] still names the head,
  // which this node does not delete.
  inputs_[0] = NewIn<CMMConvLut>(memory, head, &head);
  head.Unlink();
  head.SetNOP();
  MoveAfter(&head);

  if (AllSame(inputs_) && AllSame(outputs_)) {
    vectorTables_.emplace(inputs_[0]->Curve(), matrix.Matrix().matrix, outputs_[0]->Curve());
  }
  Trace("ConversionClass ConvRGBToRGB canUseVectorUnit = %s\n", vectorTables_ ? "YES" : "NO");
}

CMMConvRGBToRGB::~CMMConvRGBToRGB() {
  for (const CMMConvLut* curve : inputs_) delete curve;
  delete matrix_;
  for (const CMMConvLut* curve : outputs_) delete curve;
}

void CMMConvRGBToRGB::RuntimeAdjust(CMMBitmapParams* job) {
  if (!vectorTables_) job->runtime.vectorUnit = false;
}

void CMMConvRGBToRGB::Convert(CMM8Bits& buffer, CMMRuntimeInfo* runtime, uint32_t,
                              uint32_t count) const {
  // The tables are tested here too, because the call below dereferences them. Without a runtime
  // the integer kernel does the work.
  if (vectorTables_ && runtime != nullptr && runtime->vectorUnit) {
    vCMMVectorConvert8BitRGBToRGB(*vectorTables_, buffer.words, count);
  } else {
    Convert8BitMtxOnlyWithLookup(buffer, count);
  }
}

void CMMConvRGBToRGB::Convert8BitMtxOnlyWithLookup(CMM8Bits& buffer, uint32_t count) const {
  const auto in = Blocks(inputs_);
  const auto out = Blocks(outputs_);
  const auto rows = matrix_->Matrix().matrix.fixed;
  for (uint32_t* entry = buffer.words; count > 0; --count, entry += CMM8Bits::kStride) {
    const uint32_t word = *entry;
    // Channel 0 is the lowest byte: the word 0x332211 gives the indices 0x11, 0x22 and 0x33.
    const FixedColor linear = {in[0]->byteToMin[word & 0xFF], in[1]->byteToMin[word >> 8 & 0xFF],
                               in[2]->byteToMin[word >> 16 & 0xFF]};
    const auto output = [&](uint32_t channel) -> uint32_t {
      return out[channel]->minToByte[Clip<CMMMinBits>(ApplyRow(rows[channel], linear))];
    };
    *entry = output(0) | output(1) << 8 | output(2) << 16;
  }
}

// What the sub-nodes would do one after the other, in a single pass.
[[gnu::flatten]] void CMMConvRGBToRGB::Convert(CMMMinBits& buffer, CMMRuntimeInfo*, uint32_t stride,
                                               uint32_t count) const {
  const auto in = Words(inputs_);
  const auto out = Words(outputs_);
  const auto rows = matrix_->Matrix().matrix.fixed;
  // The product needs size_t: 2^30 entries at a stride of 4 would wrap to 0 in 32 bits. Steps of
  // `stride` land exactly on `end`, and a count of 0 does no work.
  int32_t* const end = buffer.words + size_t{count} * stride;
  for (int32_t* entry = buffer.words; entry != end; entry += stride) {
    const auto input = [&](uint32_t channel) {
      return CurveAt<CMMMinBits>(in[channel], TableInput<CMMMinBits>(entry[channel]));
    };
    // All three inputs are read before the first write, since output(1) and output(2) still need
    // channel 0 after entry[0] has changed.
    const FixedColor linear = {input(0), input(1), input(2)};
    const auto output = [&](uint32_t channel) {
      return CurveAt<CMMMinBits>(out[channel], Clip<CMMMinBits>(ApplyRow(rows[channel], linear)));
    };
    entry[0] = output(0);
    entry[1] = output(1);
    entry[2] = output(2);
  }
}

// Here an entry's way through a single pass would be too long to overlap with its neighbours'.
[[gnu::flatten]] void CMMConvRGBToRGB::Convert(CMMMaxBits& buffer, CMMRuntimeInfo* runtime,
                                               uint32_t stride, uint32_t count) const {
  const auto applyCurves = [&](const Curves& curves, auto confine) {
    const auto words = Words(curves);
    int32_t* const end = buffer.words + size_t{count} * stride;
    for (int32_t* entry = buffer.words; entry != end; entry += stride) {
      entry[0] = CurveAt<CMMMaxBits>(words[0], confine(entry[0]));
      entry[1] = CurveAt<CMMMaxBits>(words[1], confine(entry[1]));
      entry[2] = CurveAt<CMMMaxBits>(words[2], confine(entry[2]));
    }
  };
  // Incoming samples are confined to the curves' domain here. The output curves take theirs as
  // they are, so they rely on the matrix pass to leave samples within range.
  applyCurves(inputs_, [](int32_t sample) { return TableInput<CMMMaxBits>(sample); });
  matrix_->Convert(buffer, runtime, stride, count);
  applyCurves(outputs_, [](uint32_t clipped) { return clipped; });
}

void CMMConvRGBToRGB::Convert(CMMFloatBits& buffer, CMMRuntimeInfo* runtime, uint32_t stride,
                              uint32_t count) const {
  RunChain(FirstSubNode(), buffer, runtime, stride, count);
}

uint32_t CMMConvRGBToRGB::GetTransformType() const {
  uint32_t type = 0;
  for (const CMMConvNode& node : Chain(FirstSubNode())) type |= node.GetTransformType();
  return type;
}

void CMMConvRGBToRGB::GetParametricConversionData(
    PXColorTransformParametricConversion* records) const {
  if (records == nullptr) return;
  // Writes one record for each sub-node in chain order, so the array needs room for
  // GetNofSubNodes() of them, which is seven.
  for (const CMMConvNode& node : Chain(FirstSubNode())) node.GetParametricConversionData(records++);
}

}  // namespace lumivane::cmm
