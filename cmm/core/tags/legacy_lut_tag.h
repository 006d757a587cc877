// 'mft1' and 'mft2': a matrix, input curves, a CLUT and output curves.
#pragma once

#include <array>
#include <optional>

#include "cmm/core/tags/lut_tag_base.h"
#include "cmm/core/tags/tag_data_access.h"

namespace lumivane::cmm {

// The fixed fields of either type. By default: no matrix, and room for the null tables of 'mft2'.
struct CMMLegacyLutHeader {
  using Matrix = std::array<CMFixed, 9>;  // by rows
  static constexpr Matrix kIdentity = {kFixedOne, 0, 0, 0, kFixedOne, 0, 0, 0, kFixedOne};

  uint32_t inputChannels = 0;
  uint32_t outputChannels = 0;
  uint32_t gridPoints = 0;
  Matrix matrix = kIdentity;
  uint16_t inputEntries = 2;
  uint16_t outputEntries = 2;
};
using icLut8 = CMMLegacyLutHeader;
using icLut16 = CMMLegacyLutHeader;

class CMMLegacyLutTag : public CMMLutTagBase {
 public:
  const CMMLegacyLutHeader& Header() const { return header_; }

  bool IsMatrixNull() const { return header_.matrix == CMMLegacyLutHeader::kIdentity; }
  CMFixed GetMatrixComp(size_t row, size_t column) const {
    return header_.matrix[row * 3 + column];
  }

  // The curve block of one channel, and its description in `info` unless that is null. `lab` says
  // that this side of the tag is the Lab connection space.
  CMMRef<CMMTable> MakeInputLutTable(uint32_t channel, CMMFloatLutInfo* info, CMMMemMgr& memory,
                                     bool lab);
  CMMRef<CMMTable> MakeOutputLutTable(uint32_t channel, CMMFloatLutInfo* info, CMMMemMgr& memory,
                                      bool lab);

  // A tag made in memory needs all three before it is used. The tables hold samples of the tag's
  // own width in host byte order; a 16-bit CLUT brings its protection zone.
  void SetCLut(CMMRef<CMMTable> table) { clut_ = std::move(table); }
  void SetInputTables(CMMRef<CMMTable> tables) { inputTables_ = std::move(tables); }
  void SetOutputTables(CMMRef<CMMTable> tables) { outputTables_ = std::move(tables); }

  // Curves that change nothing.
  void SetNULLInputTables(CMMMemMgr& memory);
  void SetNULLOutputTables(CMMMemMgr& memory);

  Bytes GetWholeCloth() const override;

 protected:
  CMMLegacyLutTag(icTagSignature signature, CMFourCC type, const CMMLegacyLutHeader& header);
  CMMLegacyLutTag(const CMMTagDataAccess& tag, CMFourCC type, CMMMemMgr& memory);

  virtual void MakeInputLut(uint32_t channel, CMMCurveEntries& entries, bool lab) = 0;
  virtual void MakeOutputLut(uint32_t channel, CMMCurveEntries& entries, bool lab) = 0;

  const CMMRef<CMMTable>& StoredClut() const { return clut_; }

  template <class Sample>
  std::span<const Sample> GetInputTable(size_t channel) const {
    return inputTables_->Items<Sample>().subspan(channel * header_.inputEntries,
                                                 header_.inputEntries);
  }
  template <class Sample>
  std::span<const Sample> GetOutputTable(size_t channel) const {
    return outputTables_->Items<Sample>().subspan(channel * header_.outputEntries,
                                                  header_.outputEntries);
  }

 private:
  bool IsWide() const { return GetTagType() == kCMTypeLut16; }
  CMMRef<CMMTable> MakeNULLTable(CMMMemMgr& memory, uint32_t channels, uint32_t entries) const;

  CMMLegacyLutHeader header_;
  CMMRef<CMMTable> inputTables_;
  CMMRef<CMMTable> clut_;
  CMMRef<CMMTable> outputTables_;
};

class CMMLut8Tag final : public CMMLegacyLutTag {
 public:
  CMMLut8Tag(const CMMTagDataAccess& tag, CMMMemMgr& memory)
      : CMMLegacyLutTag(tag, kCMTypeLut8, memory) {}
  // The curves have 256 entries, whatever `header` says.
  CMMLut8Tag(icTagSignature signature, const icLut8& header)
      : CMMLegacyLutTag(signature, kCMTypeLut8, header) {}

  CMMRef<CMMTable> GetClut(CMMMemMgr& memory) override;

 private:
  void MakeInputLut(uint32_t channel, CMMCurveEntries& entries, bool lab) override;
  void MakeOutputLut(uint32_t channel, CMMCurveEntries& entries, bool lab) override;

  CMMRef<CMMTable> wideClut_;
};

// Nothing in the tag says which Lab encoding it was built for, so it tells from its samples.
class CMMLut16Tag final : public CMMLegacyLutTag {
 public:
  // Throws kCMUnsupportedConversion for no channels, or curves of under 2 or over 4096 entries.
  CMMLut16Tag(const CMMTagDataAccess& tag, CMMMemMgr& memory)
      : CMMLegacyLutTag(tag, kCMTypeLut16, memory) {}
  CMMLut16Tag(icTagSignature signature, const icLut16& header)
      : CMMLegacyLutTag(signature, kCMTypeLut16, header) {}

  CMMRef<CMMTable> GetClut(CMMMemMgr&) override { return StoredClut(); }

 private:
  // Of a CLUT whose outputs are Lab.
  struct LabCriticalValues {
    uint16_t maxL;
    std::array<int32_t, 2> zero;  // where a* and b* are 0, as curve inputs
  };

  void MakeInputLut(uint32_t channel, CMMCurveEntries& entries, bool lab) override;
  void MakeOutputLut(uint32_t channel, CMMCurveEntries& entries, bool lab) override;

  int32_t GetInputLabRange(uint32_t channel) const;
  int32_t GetOutputLabRange(uint32_t channel);
  const LabCriticalValues& GetLabCriticalValues();

  std::optional<LabCriticalValues> critical_;
};

}  // namespace lumivane::cmm
