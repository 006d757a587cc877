// The nodes that run a tone curve over one channel.
#pragma once

#include <optional>

#include "cmm/conversion/curves/float_power.h"
#include "cmm/core/runtime/conv_node.h"
#include "cmm/core/tags/float_lut_info.h"

namespace lumivane::cmm {

// A curve whose entries leave 0 to 1.0 is clipped, unless its channel goes straight into a matrix,
// which clips in its turn: that is how colours brighter than the white reach Lab. The float form
// never clips, and mirrors the curve for negative values.
class CMMConvLut : public CMMConvNode {
 public:
  // `table` holds a curve block; without one the node is a NOP.
  CMMConvLut(uint32_t channel, CMMRef<CMMTable> table, CMMFloatLutInfo floatInfo,
             CMMConvNode* previous);
  // Shares the tables of `source`.
  CMMConvLut(const CMMConvLut& source, CMMConvNode* previous);
  // An unlinked curve on channel 0, sampled from a caller's function.
  CMMConvLut(PXFunction* function, CMMMemMgr& memory);

  // Whether no two entries differ by more than 1.
  static bool SameLuts(const CMMCurveEntries& first, const CMMCurveEntries& second);

  uint32_t Channel() const { return channel_; }
  const CMMCurveBlock& Curve() const { return table_->Curve(); }
  const int32_t* CurveWords() const { return table_->SInt32Data(); }
  // Whether any entry lies outside 0 to 1.0.
  bool Overshoots() const { return overshoots_; }

  // Has the node dropped from its chain.
  void SetNOP() { dropped_ = true; }
  bool IsNOP() const override;
  // Cancels with the channel's next curve if that is its inverse, or goes alone when a matrix
  // ignores its channel.
  bool Collapse(CMMMemMgr& memory) override;

  using CMMConvNode::Convert;
  void Convert(CMMMinBits&, CMMRuntimeInfo*, uint32_t stride, uint32_t count) const override;
  void Convert(CMMMaxBits&, CMMRuntimeInfo*, uint32_t stride, uint32_t count) const override;
  void Convert(CMMFloatBits& buffer, CMMRuntimeInfo*, uint32_t stride,
               uint32_t count) const override {
    ConvertFloat(buffer, stride, count);
  }
  void ConvertFloat(CMMFloatBits& buffer, uint32_t stride, uint32_t count) const;

  uint32_t GetMaxNofChannels() const override { return channel_ + 1; }
  uint32_t GetTransformType() const override;
  void GetParametricConversionData(PXColorTransformParametricConversion* record) const override;

  // The entries of the curve that this one inverts; null when unknown or already cancelled.
  virtual const CMMCurveEntries* ForwardEntries() const { return nullptr; }

 protected:
  bool IsDropped() const { return dropped_; }

 private:
  CMMConvLut(const CMMRef<CMMTable>& table, CMMMemMgr& memory);

  // The first node after this one that is not a curve on another channel.
  CMMConvNode* NextOnChannel() const;
  bool CancelsWith(const CMMConvLut& partner) const;

  template <class Buffer>
  void ConvertFixed(Buffer& buffer, uint32_t stride, uint32_t count) const;

  uint32_t channel_;
  CMMRef<CMMTable> table_;
  CMMFloatLutInfo floatInfo_;
  std::optional<FloatPower> power_;  // for a parametric curve
  bool overshoots_;
  bool dropped_ = false;
};

// An inverse curve that remembers what it inverts, so that the two cancel exactly.
class CMMConvInvLut final : public CMMConvLut {
 public:
  CMMConvInvLut(uint32_t channel, CMMRef<CMMTable> inverse, CMMRef<CMMTable> forward,
                CMMFloatLutInfo floatInfo, CMMConvNode* previous)
      : CMMConvLut(channel, std::move(inverse), std::move(floatInfo), previous),
        forward_(std::move(forward)) {}

  // The Max input from which on the curve stays at 1.0.
  int32_t GetFirstMax() const;

  const CMMCurveEntries* ForwardEntries() const override {
    return forward_ && !IsDropped() ? &forward_->Curve().entries : nullptr;
  }

 private:
  CMMRef<CMMTable> forward_;
};

}  // namespace lumivane::cmm
