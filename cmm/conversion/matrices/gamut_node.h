// The gamut check of a matrix profile.
#pragma once

#include "cmm/conversion/matrices/matrix.h"

namespace lumivane::cmm {

// Takes XYZ, and leaves 0 in channel 0 for a colour that the colorants can mix, else 1.0. Only the
// Max precision is served; the others throw kCMUnsupportedLayout.
class CMMConvMtxToGamut final : public CMMConvNode {
 public:
  // Throws as CMMInvMatrix does.
  CMMConvMtxToGamut(const CMMColorants& colorants, CMMConvNode* previous);

  void Convert(CMMMaxBits&, CMMRuntimeInfo*, uint32_t stride, uint32_t count) const override;
  void Convert(CMM8Bits&, CMMRuntimeInfo*, uint32_t, uint32_t) const override {
    Fail(kCMUnsupportedLayout);
  }
  void Convert(CMMMinBits&, CMMRuntimeInfo*, uint32_t, uint32_t) const override {
    Fail(kCMUnsupportedLayout);
  }
  void Convert(CMMFloatBits&, CMMRuntimeInfo*, uint32_t, uint32_t) const override {
    Fail(kCMUnsupportedLayout);
  }

  int32_t GetCLUTPoints(GridQuery query) const override { return SampledOnlyInDraft(query); }
  uint32_t GetMaxNofChannels() const override { return kMatrixChannels; }
  CMMPrecisionType GetPrecision() const override { return kPrecisionMax; }

 private:
  CMM3x3Type toDevice_;
};

}  // namespace lumivane::cmm
