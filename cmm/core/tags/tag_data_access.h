// Reads parts of a stored tag, so that a large one is never copied whole.
#pragma once

#include <array>

#include "cmm/core/tags/tag.h"

namespace lumivane::cmm {

// Borrows the profile. Whatever reaches past the end of the tag throws kCMMalformedProfile, before
// anything is allocated for it.
class CMMTagDataAccess {
 public:
  CMMTagDataAccess(CMProfileRef profile, icTagSignature signature);

  icTagSignature Signature() const { return signature_; }
  uint32_t Size() const { return size_; }
  // 0 for a tag too short to have one.
  CMFourCC Type() const;

  void RequireRange(uint64_t offset, uint64_t size) const;
  void GetTagData(std::span<uint8_t> buffer, uint64_t offset) const;
  CMMRawData Read(uint64_t offset, uint64_t size, CMMMemMgr& memory) const;
  CMMRawData ReadAll(CMMMemMgr& memory) const { return Read(0, size_, memory); }

  template <size_t Count>
  std::array<uint8_t, Count> Read(uint64_t offset) const {
    std::array<uint8_t, Count> bytes;
    GetTagData(bytes, offset);
    return bytes;
  }

 private:
  CMProfileRef profile_;
  icTagSignature signature_;
  uint32_t size_ = 0;
};

}  // namespace lumivane::cmm
