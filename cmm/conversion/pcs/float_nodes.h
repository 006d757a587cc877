// The nodes that make a chain give in floats what it gives in integers.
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
class CMMConvFloatOnly : public CMMConvNode {
 public:
  using CMMConvNode::Convert;
  void Convert(CMMMinBits&, CMMRuntimeInfo*, uint32_t, uint32_t) const override {}
  void Convert(CMMMaxBits&, CMMRuntimeInfo*, uint32_t, uint32_t) const override {}

  uint32_t GetMaxNofChannels() const override { return kMatrixChannels; }
  uint32_t GetTransformType() const override { return kTransformParametric; }

 protected:
  using CMMConvNode::CMMConvNode;
};

// Stands where the encoding changes.
class CMMConvFloatBridge final : public CMMConvFloatOnly {
 public:
  CMMConvFloatBridge(FloatEncoding from, FloatEncoding to, CMMConvNode* previous);

  FloatEncoding From() const { return from_; }

  using CMMConvFloatOnly::Convert;
  void Convert(CMMFloatBits&, CMMRuntimeInfo*, uint32_t stride, uint32_t count) const override;
  void GetParametricConversionData(PXColorTransformParametricConversion* record) const override;

 private:
  FloatEncoding from_;
  float scale_;
  std::array<float, kMatrixChannels> offsets_;
};

// Holds three channels to the range of the integer precisions, which float matrices do not. Without
// it a proof on a display would show colours that the display lacks, and dark Lab values would give
// negative light.
class CMMConvFloatClip final : public CMMConvFloatOnly {
 public:
  CMMConvFloatClip(FloatEncoding encoding, CMMConvNode* previous);

  // Stays only where a matrix comes before it and another after it: the floats that enter and
  // leave a chain have no bounds.
  bool Collapse(CMMMemMgr&) override;
  bool IsNOP() const override { return dropped_; }

  using CMMConvFloatOnly::Convert;
  void Convert(CMMFloatBits&, CMMRuntimeInfo*, uint32_t stride, uint32_t count) const override;

  // Parametric records leave all clipping to their reader.
  uint32_t GetNofSubNodes() const override { return 0; }
  void GetParametricConversionData(PXColorTransformParametricConversion*) const override {}

 private:
  std::array<float, kMatrixChannels> lows_;
  float span_;
  bool dropped_ = false;
};

// The same matrix, whose float form gives kUnitXYZ in place of kCoded.
CMMMatrix WithUnitXYZOutput(CMMMatrix matrix);

}  // namespace lumivane::cmm
