// The nodes of a named-colour list. Each finds a colour of the list, by its index or by its
// nearness to a Lab value, and puts out something of that colour.
//
// An index counts from 1 and travels in channel 0 as a plain number.
#pragma once

#include <span>

#include "cmm/core/runtime/conv_node.h"
#include "cmm/core/tags/named_color_tag.h"

namespace lumivane::cmm {

enum class NamedColorPart { kIndex, kPCS, kDevice };

struct NMCLPolicy {
  NamedColorPart key;
  NamedColorPart answer;
};
inline constexpr NMCLPolicy NMCLIdxToPCS = {NamedColorPart::kIndex, NamedColorPart::kPCS};
inline constexpr NMCLPolicy NMCLIdxToDevice = {NamedColorPart::kIndex, NamedColorPart::kDevice};
inline constexpr NMCLPolicy NMCLPCSToIdx = {NamedColorPart::kPCS, NamedColorPart::kIndex};
inline constexpr NMCLPolicy NMCLPCSToPCS = {NamedColorPart::kPCS, NamedColorPart::kPCS};
inline constexpr NMCLPolicy NMCLPCSToDevice = {NamedColorPart::kPCS, NamedColorPart::kDevice};

// Works at the Max precision only; the Min and float forms throw kCMUnsupportedLayout.
class CMMConvNMCL final : public CMMConvNode {
 public:
  // `space` is the connection space that the node works in: kCMSpaceXYZ or kPCSLabSpace.
  CMMConvNMCL(NMCLPolicy policy, CMMNamedColorTag& tag, CMMColorSpaceType space, CMMMemMgr& memory,
              CMMConvNode* previous);

  using CMMConvNode::Convert;
  void Convert(CMMMinBits&, CMMRuntimeInfo*, uint32_t stride, uint32_t count) const override;
  // Throws kCMNamedColorNotFound for the values of a colour that the list does not have.
  void Convert(CMMMaxBits&, CMMRuntimeInfo*, uint32_t stride, uint32_t count) const override;
  void Convert(CMMFloatBits&, CMMRuntimeInfo*, uint32_t stride, uint32_t count) const override;

  int32_t GetCLUTPoints(GridQuery) const override { return kVetoGrid; }
  uint32_t GetMaxNofChannels() const override;
  CMMPrecisionType GetPrecision() const override { return kPrecisionMax; }

 private:
  // The first of the nearest colours; 1 for an empty list.
  uint32_t NearestIndex(const int32_t* lab) const;
  std::span<const uint16_t> AnswerValues(uint32_t index) const;

  NMCLPolicy policy_;
  uint32_t colorCount_;
  uint32_t deviceCount_;
  uint32_t recordWords_;
  CMMRef<CMMTable> records_;
};

}  // namespace lumivane::cmm
