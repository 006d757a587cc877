// The engine's growable array, stored in block memory.
#pragma once

#include <vector>

#include "cmm/core/runtime/memory.h"

namespace lumivane::cmm {

template <class T>
class TAllocator {
 public:
  using value_type = T;

  // Implicit, so that an array is made as `TVector<T> items(memory)`.
  TAllocator(CMMMemMgr& memory) : memory_(&memory) {}
  template <class Other>
  TAllocator(const TAllocator<Other>& other) : memory_(&other.Memory()) {}

  CMMMemMgr& Memory() const { return *memory_; }

  T* allocate(size_t count) {
    return static_cast<T*>(CMMBase::NewInternal(count * sizeof(T), *memory_, __PRETTY_FUNCTION__));
  }
  void deallocate(T* items, size_t) noexcept { CMMBase::operator delete(items); }

  bool operator==(const TAllocator&) const = default;

 private:
  CMMMemMgr* memory_;
};

template <class T>
using TVector = std::vector<T, TAllocator<T>>;

}  // namespace lumivane::cmm
