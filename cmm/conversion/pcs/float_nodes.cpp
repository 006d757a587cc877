/*
 * Converts float colours between encodings and clips them to the range that an encoding can
 * express. Both nodes rest on one rule, given by Scale and Shift, that ties each encoding to the
 * coded one. The bridge combines two such rules into a factor and an offset per channel, while the
 * clip maps the coded range 0 to 1 into its encoding. WithUnitXYZOutput builds the change of scale
 * into a matrix instead.
 */
#include "cmm/conversion/pcs/float_nodes.h"

#include "cmm/conversion/matrices/matrix_node.h"
#include "cmm/conversion/pcs/pcs_matrices.h"
#include "platform/base/numeric.h"

namespace lumivane::cmm {
namespace {

// A value of an encoding is the coded one times its scale, plus its shift for a* and b*.
constexpr float Scale(FloatEncoding encoding) {
  // Coded 1.0 is XYZ 2.0, so the factor for kUnitXYZ is about 2.
  return encoding == FloatEncoding::kUnitXYZ ? 1 / FixedToDouble(kXYZCodingRange) : 1;
}

// For kCentredLab this is 0.5 - 128 / 255, about -0.002, which moves neutral a* and b* to 0.5.
constexpr float Shift(FloatEncoding encoding) {
  constexpr float kCodedNeutral = static_cast<float>(kNeutralLab) / CMMMaxBits::kOne;
  return encoding == FloatEncoding::kCentredLab ? kFloatNeutralLab - kCodedNeutral : 0;
}

// Whether a walk from `node` in the direction of `step` meets a matrix.
bool LeadsToMatrix(const CMMConvNode* node, CMMConvNode* (CMMConvNode::*step)() const) {
  while (node != nullptr && dynamic_cast<const CMMConvMatrix*>(node) == nullptr) {
    node = (node->*step)();
  }
  return node != nullptr;
}

}  // namespace

CMMConvFloatBridge::CMMConvFloatBridge(FloatEncoding from, FloatEncoding to, CMMConvNode* previous)
    : CMMConvFloatOnly(previous), from_(from), scale_(Scale(to) / Scale(from)) {
  // Undoing the source shift and then scaling multiplies that shift by scale_ as well, hence the
  // product. Channel 0 has no shift in any encoding.
  const float shift = Shift(to) - Shift(from) * scale_;
  offsets_ = {0, shift, shift};
}

void CMMConvFloatBridge::Convert(CMMFloatBits& buffer, CMMRuntimeInfo*, uint32_t stride,
                                 uint32_t count) const {
  for (uint32_t i = 0; i < count; ++i) {
    float* color = buffer.words + i * stride;
    for (uint32_t c = 0; c < kMatrixChannels; ++c) color[c] = color[c] * scale_ + offsets_[c];
  }
}

void CMMConvFloatBridge::GetParametricConversionData(
    PXColorTransformParametricConversion* record) const {
  record->kind = kCMParametricMatrix;
  for (uint32_t row = 0; row < kMatrixChannels; ++row) {
    // Fills the diagonal and the offset column only, so the other coefficients must already be 0
    // in the record passed in.
    record->values.matrix[row][row] = scale_;
    record->values.matrix[row][kMatrixChannels] = offsets_[row];
  }
}

CMMConvFloatClip::CMMConvFloatClip(FloatEncoding encoding, CMMConvNode* previous)
    : CMMConvFloatOnly(previous),
      lows_{0, Shift(encoding), Shift(encoding)},
      span_(Scale(encoding)) {}

bool CMMConvFloatClip::Collapse(CMMMemMgr&) {
  // The walks follow the links in both directions, so the node must already stand in its chain.
  dropped_ =
      !LeadsToMatrix(this, &CMMConvNode::Previous) || !LeadsToMatrix(this, &CMMConvNode::Next);
  return dropped_;
}

void CMMConvFloatClip::Convert(CMMFloatBits& buffer, CMMRuntimeInfo*, uint32_t stride,
                               uint32_t count) const {
  for (uint32_t i = 0; i < count; ++i) {
    float* color = buffer.words + i * stride;
    for (uint32_t c = 0; c < kMatrixChannels; ++c) {
      color[c] = ClampReal(color[c], lows_[c], lows_[c] + span_);
    }
  }
}

CMMMatrix WithUnitXYZOutput(CMMMatrix matrix) {
  constexpr float kScale = Scale(FloatEncoding::kUnitXYZ);
  for (uint32_t row = 0; row < kMatrixChannels; ++row) {
    // Scales coefficients and offsets alike, as both add to the output. The fixed-point form stays
    // as it was.
    for (float& coefficient : matrix.matrix.real[row]) coefficient *= kScale;
    matrix.offsets.real[row] *= kScale;
  }
  return matrix;
}

}  // namespace lumivane::cmm
