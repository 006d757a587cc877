// Float samples do not all mean the same. This node stands where the meaning changes.
#pragma once

#include "cmm/conversion/matrices/matrix.h"

namespace lumivane::cmm {

enum class FloatEncoding {
  // As at the integer precisions: 1.0 is XYZ 2.0, and a* and b* are 0 at 128 / 255. All device
  // values, all tags' tables and matrices, and the XYZ side of the Lab curves are so.
  kCoded,
  kUnitXYZ,     // 1.0 is XYZ 1.0: colorant and gray matrices
  kCentredLab,  // a* and b* are 0 at 0.5: the matrices that make and take Lab
};

// Does nothing at the integer precisions.
class CMMConvFloatBridge final : public CMMConvNode {
 public:
  CMMConvFloatBridge(FloatEncoding from, FloatEncoding to, CMMConvNode* previous);

  FloatEncoding From() const { return from_; }

  using CMMConvNode::Convert;
  void Convert(CMMMinBits&, CMMRuntimeInfo*, uint32_t, uint32_t) const override {}
  void Convert(CMMMaxBits&, CMMRuntimeInfo*, uint32_t, uint32_t) const override {}
  void Convert(CMMFloatBits&, CMMRuntimeInfo*, uint32_t stride, uint32_t count) const override;

  uint32_t GetMaxNofChannels() const override { return kMatrixChannels; }
  uint32_t GetTransformType() const override { return kTransformParametric; }
  void GetParametricConversionData(PXColorTransformParametricConversion* record) const override;

 private:
  FloatEncoding from_;
  float scale_;
  std::array<float, kMatrixChannels> offsets_;
};

// The same matrix, whose float form gives kUnitXYZ in place of kCoded.
CMMMatrix WithUnitXYZOutput(CMMMatrix matrix);

}  // namespace lumivane::cmm
