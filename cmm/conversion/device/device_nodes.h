// Fixed conversions between device spaces, which need no profile data.
#pragma once

#include "cmm/core/runtime/conv_node.h"

namespace lumivane::cmm {

// Simple enough to run on packed bytes, so only a draft replaces one by a table.
class CMMConvDevice : public CMMConvNode {
 public:
  int32_t GetCLUTPoints(GridQuery query) const override { return SampledOnlyInDraft(query); }
  CMMPrecisionType GetPrecision() const override { return kPrecision8Bits; }

 protected:
  using CMMConvNode::CMMConvNode;
};

// The float form throws kCMUnsupportedLayout unless the formula has one.
template <class Formula>
class CMMConvDeviceTemplate final : public CMMConvDevice {
 public:
  explicit CMMConvDeviceTemplate(CMMConvNode* previous) : CMMConvDevice(previous) {}

  void Convert(CMM8Bits&, CMMRuntimeInfo*, uint32_t stride, uint32_t count) const override;
  void Convert(CMMMinBits&, CMMRuntimeInfo*, uint32_t stride, uint32_t count) const override;
  void Convert(CMMMaxBits&, CMMRuntimeInfo*, uint32_t stride, uint32_t count) const override;
  void Convert(CMMFloatBits&, CMMRuntimeInfo*, uint32_t stride, uint32_t count) const override;

  uint32_t GetMaxNofChannels() const override;
};

struct GrayToRGBFormula;
struct RGBToGrayFormula;
struct RGBToCMYKFormula;
struct CMYKToRGBFormula;

using CMMConvGrayToRGB = CMMConvDeviceTemplate<GrayToRGBFormula>;
using CMMConvRGBToGray = CMMConvDeviceTemplate<RGBToGrayFormula>;
using CMMConvCMYKToRGB = CMMConvDeviceTemplate<CMYKToRGBFormula>;
// Takes its curves from the job. Where one is missing, all of a colour's gray part becomes black
// ink, or all of it is removed from the other inks.
using CMMConvRGBToCMYK = CMMConvDeviceTemplate<RGBToCMYKFormula>;

extern template class CMMConvDeviceTemplate<GrayToRGBFormula>;
extern template class CMMConvDeviceTemplate<RGBToGrayFormula>;
extern template class CMMConvDeviceTemplate<RGBToCMYKFormula>;
extern template class CMMConvDeviceTemplate<CMYKToRGBFormula>;

}  // namespace lumivane::cmm
