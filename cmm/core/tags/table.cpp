/*
 * Creates the sample tables, either in memory of their own or over static data, and fills them
 * from a function, a tag or another curve.
 */
#include "cmm/core/tags/table.h"

#include <algorithm>

#include "cmm/core/tags/tag_data_access.h"

namespace lumivane::cmm {
namespace {

constexpr uint32_t kStaticCount = 0;

uint32_t DerivedSize(uint64_t size) {
  Require(size <= kMaxDerivedTableSize, kCMOutOfMemory);
  return static_cast<uint32_t>(size);
}

// Runs while size_ is initialised, ahead of owned_, so a range outside the tag throws before
// memory is taken for it.
uint32_t StoredSize(const CMMTagDataAccess& tag, uint64_t offset, uint64_t size, uint64_t extra) {
  tag.RequireRange(offset, size);
  return CheckedAdd(size, extra, kCMOutOfMemory);
}

}  // namespace

// data_ takes its value from owned_ by default, which works because it is declared after it.
CMMTable::CMMTable(uint64_t size, CMMMemMgr& memory)
    : size_(DerivedSize(size)), owned_(NewInternal(size_, memory, kRawDataName)) {}

CMMTable::CMMTable(PXFunction* function, CMMMemMgr& memory)
    : CMMTable(sizeof(CMMCurveBlock), memory) {
  MakeLutFromPXFunction(function, CurveToFill().entries);
  MakeLookups(CurveToFill());
}

// owned_ stays null here, so ItemsToFill and CurveToFill must not be used on such a table.
CMMTable::CMMTable(const void* data, uint32_t size)
    : CMMCounted(kStaticCount), size_(size), data_(data) {}

CMMTable::CMMTable(const CMMTagDataAccess& tag, uint64_t offset, uint64_t size, uint64_t extra,
                   CMMMemMgr& memory)
    : size_(StoredSize(tag, offset, size, extra)),
      owned_(NewInternal(size_, memory, kRawDataName)) {
  // Fills only the first `size` bytes; the zeros of the new block remain as the extra ones.
  tag.GetTagData(ItemsToFill<uint8_t>().first(size), offset);
}

CMMRef<CMMTable> CMMTable::MakeFloatCopy(CMMMemMgr& memory) const {
  auto copy = MakeCounted<CMMTable>(memory, kCurveEntries * sizeof(float), memory);
  std::ranges::transform(Curve().entries, copy->ItemsToFill<float>().begin(),
                         [](int32_t entry) { return static_cast<float>(entry) / kCurveOne; });
  return copy;
}

void SwapToHostOrder(std::span<uint16_t> values) {
  for (uint16_t& value : values) value = SwapBytes(value);
}

}  // namespace lumivane::cmm
