// Black-point compensation: scales lightness so that one black lands on another and white stays.
#pragma once

#include "cmm/core/runtime/conv_node.h"

namespace lumivane::cmm {

class CMMConvBlackPointCompensation final : public CMMConvNode {
 public:
  // The lightnesses of the two blacks, from 0 to 0.5.
  CMMConvBlackPointCompensation(float destination, float source, CMMConvNode* previous)
      : CMMConvNode(previous), source_(source), destination_(destination) {}

  void Convert(CMM8Bits&, CMMRuntimeInfo*, uint32_t stride, uint32_t count) const override;
  void Convert(CMMMinBits&, CMMRuntimeInfo*, uint32_t stride, uint32_t count) const override;
  void Convert(CMMMaxBits&, CMMRuntimeInfo*, uint32_t stride, uint32_t count) const override;
  void Convert(CMMFloatBits&, CMMRuntimeInfo*, uint32_t stride, uint32_t count) const override;

  int32_t GetCLUTPoints(GridQuery query) const override { return SampledOnlyInDraft(query); }
  uint32_t GetMaxNofChannels() const override { return 3; }

 private:
  template <class Buffer>
  void ConvertFixed(Buffer& buffer, uint32_t stride, uint32_t count) const;

  float source_;
  float destination_;
};

}  // namespace lumivane::cmm
