// 'ncl2': a list of colours with names.
#pragma once

#include <array>
#include <string_view>

#include "cmm/core/runtime/type_codes.h"
#include "cmm/core/tags/table.h"
#include "cmm/core/tags/tag_data_access.h"

namespace lumivane::cmm {

class CMMNamedColorTag final : public CMMTag {
 public:
  // A colour's record, in 16-bit words: its name, three PCS values, its device values.
  static constexpr uint32_t kPCSWord = kColorNameSize / sizeof(uint16_t);
  static constexpr uint32_t kDeviceWord = kPCSWord + 3;

  // `pcs` is the profile's connection space. Throws kCMBadParameter when the tag does not hold all
  // its colours.
  CMMNamedColorTag(const CMMTagDataAccess& tag, CMMColorSpaceType pcs, CMMMemMgr& memory);

  uint32_t GetColorCount() const { return colorCount_; }
  uint32_t GetDeviceCount() const { return deviceCount_; }  // at most kMaxChannels
  uint32_t GetRecordWords() const { return kDeviceWord + deviceCount_; }
  std::string_view GetPrefix() const { return Text(prefix_); }
  std::string_view GetSuffix() const { return Text(suffix_); }

  // The records, their values in host byte order and their PCS values in `space`. Throws
  // kCMUnsupportedConversion unless that is kCMSpaceXYZ or kPCSLabSpace.
  CMMRef<CMMTable> GetNamedColorData(CMMColorSpaceType space, CMMMemMgr& memory);

 private:
  using Name = std::array<char, kColorNameSize>;
  using PCSValues = std::span<uint16_t, 3>;

  static std::string_view Text(const Name& name);

  CMMRef<CMMTable> GetXYZColorData(CMMMemMgr& memory);
  CMMRef<CMMTable> GetLabColorData(CMMMemMgr& memory);
  CMMRef<CMMTable> Converted(void (*convert)(PCSValues), CMMMemMgr& memory) const;

  bool storesXYZ_;
  uint32_t colorCount_ = 0;
  uint32_t deviceCount_ = 0;
  Name prefix_{};
  Name suffix_{};
  CMMRef<CMMTable> stored_;  // XYZ, or Lab in the encoding of version 2
  CMMRef<CMMTable> xyz_;
  CMMRef<CMMTable> lab_;
};

}  // namespace lumivane::cmm
