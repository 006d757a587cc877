// 'mAB ' and 'mBA ': up to three sets of curves, a matrix and a CLUT.
#pragma once

#include <array>

#include "cmm/core/runtime/type_codes.h"
#include "cmm/core/tags/curve_tag.h"
#include "cmm/core/tags/lut_tag_base.h"
#include "cmm/core/tags/matrix_types.h"
#include "cmm/core/tags/tag_data_access.h"

namespace lumivane::cmm {

// The elements are offered in the order in which they apply; one that the tag lacks is null, and
// so is a matrix that changes nothing. The curve makers work as CMMCurveTag::MakeLutTable does;
// `lab` says that the channels are those of the Lab connection space.
class CMMLutTag : public CMMLutTagBase {
 public:
  CMMRef<CMMTable> MakeInputLutTable(uint32_t channel, CMMFloatLutInfo* info, CMMMemMgr& memory,
                                     bool lab) const;
  const CMM3x4Type* GetInputMatrix() const { return IsAToB() ? nullptr : Matrix(); }
  CMMRef<CMMTable> MakePreCLUTLutTable(uint32_t channel, CMMFloatLutInfo* info, CMMMemMgr& memory,
                                       bool lab) const;
  // A grid whose sides differ is resampled, once, to the longest of them.
  CMMRef<CMMTable> GetClut(CMMMemMgr& memory) override;
  uint32_t GetStoredGridPoints() const override;
  CMMRef<CMMTable> MakePostCLUTLutTable(uint32_t channel, CMMFloatLutInfo* info, CMMMemMgr& memory,
                                        bool lab) const;
  const CMM3x4Type* GetOutputMatrix() const { return IsAToB() ? Matrix() : nullptr; }
  CMMRef<CMMTable> MakeOutputLutTable(uint32_t channel, CMMFloatLutInfo* info, CMMMemMgr& memory,
                                      bool lab) const;

 protected:
  CMMLutTag(const CMMTagDataAccess& tag, CMFourCC type, CMMMemMgr& memory);

 private:
  struct Header;
  using CMMCurveTable = std::array<std::unique_ptr<CMMCurveTag>, kMaxChannels>;

  CMMLutTag(const CMMTagDataAccess& tag, CMFourCC type, const Header& header, CMMMemMgr& memory);

  static CMMCurveTable InitializeCurveTable(const CMMTagDataAccess& tag, uint64_t offset,
                                            uint32_t count, CMMMemMgr& memory);
  static CMMRef<CMMTable> MakeLutTable(const CMMCurveTable& curves, uint32_t channel,
                                       CMMFloatLutInfo* info, CMMMemMgr& memory, bool lab);
  void ReadClut(const CMMTagDataAccess& tag, uint64_t offset, CMMMemMgr& memory);

  bool IsAToB() const { return GetTagType() == kCMTypeLutAToB; }
  std::span<const uint8_t> Sides() const { return std::span(sides_).first(GetInputChan()); }
  bool IsUniform() const;
  const CMM3x4Type* Matrix() const { return matrix_ ? &*matrix_ : nullptr; }

  CMMCurveTable aCurves_;
  CMMCurveTable mCurves_;
  CMMCurveTable bCurves_;
  std::optional<CMM3x4Type> matrix_;
  std::array<uint8_t, kMaxChannels> sides_{};  // the stored grid points along each input
  uint32_t precision_ = 0;                     // the bytes of a stored CLUT value
  CMMRef<CMMTable> storedClut_;
  CMMRef<CMMTable> clut_;
};

// A curves, CLUT, M curves, matrix, B curves.
class CMMLutAtoBTag final : public CMMLutTag {
 public:
  CMMLutAtoBTag(const CMMTagDataAccess& tag, CMMMemMgr& memory)
      : CMMLutTag(tag, kCMTypeLutAToB, memory) {}
};

// B curves, matrix, M curves, CLUT, A curves.
class CMMLutBtoATag final : public CMMLutTag {
 public:
  CMMLutBtoATag(const CMMTagDataAccess& tag, CMMMemMgr& memory)
      : CMMLutTag(tag, kCMTypeLutBToA, memory) {}
};

}  // namespace lumivane::cmm
