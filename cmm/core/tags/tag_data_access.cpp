/*
 * Reads ranges of a profile's tag, each checked against the size that the constructor asked for.
 */
#include "cmm/core/tags/tag_data_access.h"

#include "lumivane/lumivane.h"

namespace lumivane::cmm {

CMMTagDataAccess::CMMTagDataAccess(CMProfileRef profile, icTagSignature signature)
    : profile_(profile), signature_(signature) {
  Check(CMGetProfileElement(profile, signature, &size_, nullptr));
}

CMFourCC CMMTagDataAccess::Type() const {
  return size_ < sizeof(CMFourCC) ? 0 : BigEndianReader(Read<sizeof(CMFourCC)>(0)).U32();
}

void CMMTagDataAccess::RequireRange(uint64_t offset, uint64_t size) const {
  // Written without offset + size, which could wrap; the first test keeps the subtraction from
  // doing so.
  Require(offset <= size_ && size <= size_ - offset, kCMMalformedProfile);
}

void CMMTagDataAccess::GetTagData(std::span<uint8_t> buffer, uint64_t offset) const {
  RequireRange(offset, buffer.size());
  if (buffer.empty()) return;
  auto count = static_cast<uint32_t>(buffer.size());
  Check(CMGetPartialProfileElement(profile_, signature_, static_cast<uint32_t>(offset), &count,
                                   buffer.data()));
  // The call reports through count how much it delivered, and a partly filled buffer must not pass
  // as tag data.
  Require(count == buffer.size(), kCMMalformedProfile);
}

CMMRawData CMMTagDataAccess::Read(uint64_t offset, uint64_t size, CMMMemMgr& memory) const {
  // GetTagData checks the range too, but only after the buffer has been allocated.
  RequireRange(offset, size);
  CMMRawData bytes(size, memory);
  GetTagData(bytes, offset);
  return bytes;
}

}  // namespace lumivane::cmm
