// The tone curves of a profile: 'curv' and 'para'.
#pragma once

#include <array>
#include <optional>

#include "cmm/core/tags/float_lut_info.h"
#include "cmm/core/tags/tag.h"

namespace lumivane::cmm {

// What becomes of a curve's entries once they are computed.
enum class CMMLutRangeMapping : uint32_t {
  kOrdinary = 0,   // FlattenGentleEnds
  kLegacyLab = 1,  // FlattenNeutral
};

// A 'curv' tag: the identity, one gamma, or samples at equal steps.
class CMMCurveTag : public CMMRawTag {
 public:
  CMMCurveTag(icTagSignature signature, CMMRawData raw);

  // Whether both have the same type and the same numbers.
  static bool SameCurve(const CMMCurveTag& first, const CMMCurveTag& second);

  // The curve block, and its description in `info` unless that is null.
  CMMRef<CMMTable> MakeLutTable(CMMFloatLutInfo* info, CMMMemMgr& memory,
                                CMMLutRangeMapping mapping = CMMLutRangeMapping::kOrdinary) const;

  // The same for the inverse curve. `forward` receives the block that was inverted.
  CMMRef<CMMTable> MakeInvLutTable(CMMFloatLutInfo* info, CMMMemMgr& memory,
                                   CMMRef<CMMTable>* forward) const;

 protected:
  // The stored entries or parameters.
  ByteView Numbers() const;

  virtual bool UsesOnePointEightTable(CMMLutRangeMapping mapping) const;
  virtual void MakeLut(CMMCurveEntries& entries) const;
  // Nothing for a curve that only its samples describe.
  virtual std::optional<CMMFloatLutInfo> Formula() const;

 private:
  uint32_t GetCurveCount() const { return Fields().U32(); }
  uint16_t StoredGamma() const { return BigEndianReader(Numbers()).U16(); }
};

// A 'para' tag.
class CMMParaCurveTag final : public CMMCurveTag {
 public:
  static constexpr size_t kMaxParameters = 7;

  CMMParaCurveTag(icTagSignature signature, CMMRawData raw);

 private:
  bool UsesOnePointEightTable(CMMLutRangeMapping mapping) const override;
  void MakeLut(CMMCurveEntries& entries) const override;
  std::optional<CMMFloatLutInfo> Formula() const override;

  CMMFunctionType functionType_;
  std::array<double, kMaxParameters> parameters_{};  // g, then a to f
};

// The unpadded size of the curve that begins with `header`.
uint64_t StoredCurveSize(ByteView header);

// The class that the type in `raw` asks for.
std::unique_ptr<CMMCurveTag> MakeCurveTag(icTagSignature signature, CMMRawData raw,
                                          CMMMemMgr& memory);

// The three curves of a matrix profile. Neighbours that are equal share their tables, if the
// channels are asked for in the order 0, 1, 2.
class CMMRGBCurves {
 public:
  using Tags = std::array<const CMMCurveTag*, 3>;

  void SetRGBCurves(const Tags& curves) { curves_ = curves; }

  CMMRef<CMMTable> MakeLutTable(CMMFloatLutInfo* info, CMMMemMgr& memory, uint32_t channel);
  CMMRef<CMMTable> MakeInvLutTable(CMMFloatLutInfo* info, CMMMemMgr& memory, uint32_t channel,
                                   CMMRef<CMMTable>* forward);

 private:
  bool RepeatsPrevious(uint32_t channel) const;

  Tags curves_{};
  CMMRef<CMMTable> lastForward_;
  CMMRef<CMMTable> lastInverse_;
  CMMFloatLutInfo lastInfo_;
};

}  // namespace lumivane::cmm
