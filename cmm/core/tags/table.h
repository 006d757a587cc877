// The counted block of samples that tags share with conversion nodes.
#pragma once

#include <span>

#include "cmm/core/runtime/memory.h"
#include "cmm/core/tags/curve_block.h"

namespace lumivane::cmm {

class CMMTagDataAccess;

// The most that the engine allocates for a table that a profile implies but does not hold.
inline constexpr uint32_t kMaxDerivedTableSize = 256 << 20;

class CMMTable final : public CMMCounted {
 public:
  // `size` zero bytes. Throws kCMOutOfMemory above kMaxDerivedTableSize.
  CMMTable(uint64_t size, CMMMemMgr& memory);

  // A curve block sampled from `function`, with its lookups.
  CMMTable(PXFunction* function, CMMMemMgr& memory);

  // A static table: never counted, never freed, and only read. `data` outlives it.
  CMMTable(const void* data, uint32_t size);

  // `size` bytes of a tag as they are stored, then `extra` zero bytes.
  CMMTable(const CMMTagDataAccess& tag, uint64_t offset, uint64_t size, uint64_t extra,
           CMMMemMgr& memory);

  ~CMMTable() override { CMMMemMgr::Delete(owned_); }

  uint32_t Size() const { return size_; }  // in bytes

  const uint8_t* UInt8Data() const { return static_cast<const uint8_t*>(data_); }
  const uint16_t* UInt16Data() const { return static_cast<const uint16_t*>(data_); }
  const int32_t* SInt32Data() const { return static_cast<const int32_t*>(data_); }
  const float* Float32Data() const { return static_cast<const float*>(data_); }
  const CMMCurveBlock& Curve() const { return *static_cast<const CMMCurveBlock*>(data_); }

  template <class T>
  std::span<const T> Items() const {
    return {static_cast<const T*>(data_), size_ / sizeof(T)};
  }

  // For the maker of a table that is not static.
  template <class T>
  std::span<T> ItemsToFill() {
    return {static_cast<T*>(owned_), size_ / sizeof(T)};
  }
  CMMCurveBlock& CurveToFill() { return *static_cast<CMMCurveBlock*>(owned_); }

  // A table of the kCurveEntries entries of this curve block as floats.
  CMMRef<CMMTable> MakeFloatCopy(CMMMemMgr& memory) const;

 private:
  uint32_t size_;
  void* owned_ = nullptr;
  const void* data_ = owned_;
};

// For values that came from a tag as they are stored.
void SwapToHostOrder(std::span<uint16_t> values);

// A curve block whose entries `fill(CMMCurveEntries&)` sets, with its lookups.
template <class Fill>
CMMRef<CMMTable> MakeCurveTable(CMMMemMgr& memory, Fill&& fill) {
  auto table = MakeCounted<CMMTable>(memory, sizeof(CMMCurveBlock), memory);
  fill(table->CurveToFill().entries);
  MakeLookups(table->CurveToFill());
  return table;
}

}  // namespace lumivane::cmm
