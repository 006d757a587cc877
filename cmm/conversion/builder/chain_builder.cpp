// The chain itself, and the conversions that need no profile.
#include "cmm/conversion/builder/chain_builder.h"

#include "cmm/conversion/black_point/compensation_node.h"
#include "cmm/conversion/curves/curve_node.h"
#include "cmm/conversion/matrices/fixed_point.h"
#include "cmm/conversion/matrices/matrix_node.h"
#include "cmm/conversion/pcs/pcs_matrices.h"

namespace lumivane::cmm {

// The node becomes the tail before it is asked whether it does nothing, so RemoveTail can take it
// out again, and head_ with it if it was the first.
void ChainBuilder::Append(CMMConvNode* node) {
  node->MoveAfter(tail_);
  tail_ = node;
  if (head_ == nullptr) head_ = node;
  if (node->IsNOP()) RemoveTail();
}

// Needs a chain with at least one node. For a single node head_ is cleared first, as it would
// otherwise point to the deleted node.
void ChainBuilder::RemoveTail() {
  if (head_ == tail_) head_ = nullptr;
  delete std::exchange(tail_, tail_->Previous());
}

// Both ends are cleared, so the caller holds the chain from here on. RemoveNOPs may answer another
// head, or null when nothing is left, so the loop takes its head anew after each merge.
CMMConvNode* ChainBuilder::CollapseNodes() {
  tail_ = nullptr;
  CMMConvNode* head = std::exchange(head_, nullptr);
  while (head != nullptr && head->CollapseNodes(memory_)) head = head->RemoveNOPs();
  return head;
}

// A bridge must not come between two matrices that could merge, so where it can it takes the place
// of an earlier bridge, or becomes part of the tag's matrix before it.
void ChainBuilder::BridgeTo(FloatEncoding wanted) {
  // The new encoding is recorded even when the chain serves no floats; in that case no node is
  // added.
  FloatEncoding current = std::exchange(encoding_, wanted);
  if (!servesFloats_ || current == wanted) return;

  // The earlier bridge's origin is read before RemoveTail deletes it. A bridge from kCoded to
  // kCentredLab followed by a wish for kCoded thus vanishes, and no new one is added.
  if (const auto* bridge = dynamic_cast<CMMConvFloatBridge*>(tail_)) {
    current = bridge->From();
    RemoveTail();
    if (current == wanted) return;
  }
  const auto* matrix = dynamic_cast<CMMConvMatrix*>(tail_);
  if (matrix != nullptr && current == FloatEncoding::kCoded && wanted == FloatEncoding::kUnitXYZ) {
    // Computed before RemoveTail, which deletes the node that the matrix is read from.
    const CMMMatrix rescaled = WithUnitXYZOutput(matrix->Matrix());
    RemoveTail();
    AddMatrix(rescaled);
  } else {
    Add<CMMConvFloatBridge>(current, wanted);
  }
}

void ChainBuilder::ClipFloats() {
  if (servesFloats_) Add<CMMConvFloatClip>(encoding_);
}

void ChainBuilder::AddClippedMatrix(const CMMMatrix& matrix) {
  // Append would drop this matrix anyway, but a clip added for it would stay behind between its
  // neighbours.
  if (matrix.IsNOP()) return;
  ClipFloats();
  AddMatrix(matrix);
}

void ChainBuilder::AddTagMatrix(const CMMMatrix& matrix) {
  AddClippedMatrix(matrix);
  if (matrix.offsets.fixed != FixedColor{} || !NeverClips(matrix.matrix)) ClipFloats();
}

void ChainBuilder::AddPCSCurve(uint32_t channel, PCSCurve curve) {
  Add<CMMConvLut>(channel, std::move(curve.table), std::move(curve.info));
}

// The curves take coded XYZ, so the bridge has to come first. AddMatrix does not touch encoding_
// or space_, so both are set by hand once the matrix is in place.
void ChainBuilder::AddXYZToLab(const icXYZNumber& white) {
  BridgeTo(FloatEncoding::kCoded);
  for (uint32_t channel = 0; channel < kMatrixChannels; ++channel) {
    AddPCSCurve(channel, CreateXYZToLabLut(white, channel, memory_));
  }
  AddMatrix(XYZToLabMatrix());
  encoding_ = FloatEncoding::kCentredLab;
  space_ = kPCSLabSpace;
}

// The reverse order of AddXYZToLab: the matrix first, then one curve for each channel. encoding_
// must change between the two clips, because ClipFloats passes it on: the first clip works on
// centred Lab, the second on coded XYZ.
void ChainBuilder::AddLabToXYZ(const icXYZNumber& white) {
  BridgeTo(FloatEncoding::kCentredLab);
  AddClippedMatrix(LabToXYZMatrix());
  encoding_ = FloatEncoding::kCoded;
  ClipFloats();  // not every Lab value is a colour
  for (uint32_t channel = 0; channel < kMatrixChannels; ++channel) {
    AddPCSCurve(channel, CreateLabToXYZLut(white, channel, memory_));
  }
  space_ = kCMSpaceXYZ;
}

// Equal whites give the identity, which is dropped.
void ChainBuilder::AddXYZToXYZ(const icXYZNumber& from, const icXYZNumber& to) {
  // No clip is put before the matrix, so two scalings in a row stay neighbours and may merge.
  AddMatrix(WhiteScalingMatrix(from, to));
}

// For a type other than the two directions between device and connection space, nothing is added.
void ChainBuilder::AddLegacyGenericLab(CMMConversionType type) {
  const bool toPCS = type == CMMConversionType::kDeviceToPCS;
  if (!toPCS && type != CMMConversionType::kPCSToDevice) return;
  BridgeTo(FloatEncoding::kCoded);
  for (uint32_t channel = 0; channel < kMatrixChannels; ++channel) {
    AddPCSCurve(channel, toPCS ? LegacyLabToPCSLut() : PCSToLegacyLabLut());
  }
}

void ChainBuilder::AddBlackPointCompensation(int32_t destination, int32_t source) {
  constexpr float kOne = CMMMaxBits::kOne;
  ClipFloats();
  Add<CMMConvBlackPointCompensation>(static_cast<float>(destination) / kOne,
                                     static_cast<float>(source) / kOne);
}

}  // namespace lumivane::cmm
