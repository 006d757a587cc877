// The commonest chain as one node: three curves, the product of two colorant matrices, three
// curves.
#pragma once

#include <optional>

#include "cmm/conversion/curves/curve_node.h"
#include "cmm/conversion/matrices/matrix_node.h"
#include "cmm/conversion/matrices/vector_kernel.h"

namespace lumivane::cmm {

// Complete once constructed: no job, and no adjustment for one, changes it.
class CMMConvRGBToRGB final : public CMMConvNode {
 public:
  using Curves = std::array<CMMConvLut*, kMatrixChannels>;

  // Takes over the seven nodes of a chain. The head cannot leave its place, so the node copies it,
  // makes it a NOP and links itself after it.
  CMMConvRGBToRGB(CMMMemMgr& memory, const Curves& inputs, CMMConvMatrix& matrix,
                  const Curves& outputs);
  ~CMMConvRGBToRGB() override;

  // Withdraws the job's permission to use the vector unit when the channels' curves differ.
  void RuntimeAdjust(CMMBitmapParams* job) override;

  void Convert(CMM8Bits&, CMMRuntimeInfo*, uint32_t stride, uint32_t count) const override;
  void Convert(CMMMinBits&, CMMRuntimeInfo*, uint32_t stride, uint32_t count) const override;
  void Convert(CMMMaxBits&, CMMRuntimeInfo*, uint32_t stride, uint32_t count) const override;
  void Convert(CMMFloatBits&, CMMRuntimeInfo*, uint32_t stride, uint32_t count) const override;

  int32_t GetCLUTPoints(GridQuery query) const override { return SampledOnlyInDraft(query); }
  uint32_t GetMaxNofChannels() const override { return kMatrixChannels; }
  CMMPrecisionType GetPrecision() const override { return kPrecision8Bits; }

  uint32_t GetTransformType() const override;
  uint32_t GetNofSubNodes() const override { return 2 * kMatrixChannels + 1; }
  void GetParametricConversionData(PXColorTransformParametricConversion* records) const override;

 private:
  const CMMConvNode* FirstSubNode() const { return inputs_[0]; }
  void Convert8BitMtxOnlyWithLookup(CMM8Bits& buffer, uint32_t count) const;

  // Owned, and linked to each other in this order.
  Curves inputs_;
  CMMConvMatrix* matrix_;
  Curves outputs_;

  std::optional<VectorTables> vectorTables_;  // only when each side has one curve for all channels
};

}  // namespace lumivane::cmm
