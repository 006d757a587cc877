/*
 * Wraps two allocators behind the same set of operations: malloc and its kin for the `std`
 * functions, the PX calls for the `tov` ones. Operations on an existing block or handle check its
 * address before they use it, and the disposers null the caller's variable so that a second call
 * does nothing. A handle of the `std` family is a small record that points to a separate data
 * block, so the data can move while the handle stays put. Tests of the form `if (status)` rely on
 * kCMSuccess being zero.
 */
#include "manager/storage/smart_memory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "lumivane/memory.h"

namespace lumivane {
namespace {

// SmartNewPtrMax gives up below this. It limits the halved sizes, not the size first asked for.
constexpr size_t kSmallestHalvedBlock = 17;

// Blocks from malloc are aligned, so an odd address cannot be the start of one.
bool IsOdd(const void* address) { return reinterpret_cast<uintptr_t>(address) % 2 != 0; }

// For a handle, and then for the pointer in it.
CMStatus CheckHandleAddress(const void* address) {
  if (address == nullptr) return kCMNullHandle;
  return IsOdd(address) ? CMStatus{kCMBadAddress} : kCMSuccess;
}

template <class Address, class Allocate>
CMStatus AllocateInto(Address* out, Allocate allocate) {
  // Tested before allocating, since a block with nowhere to be stored would be lost.
  if (out == nullptr) return kCMBadParameter;
  *out = allocate();
  return *out == nullptr ? CMStatus{kCMOutOfMemory} : kCMSuccess;
}

// The system's allocator may answer null for a size of 0.
size_t AtLeastOne(size_t size) { return std::max<size_t>(size, 1); }

// Two allocations, the data first and then the record. `newData` decides whether the data is
// cleared, and the record keeps the size asked for, so an empty handle says 0 although its block
// has one byte.
CMStatus NewEmulatedHandle(EmulatedHandle** handle, uint32_t size,
                           CMStatus (*newData)(void**, size_t)) {
  return AllocateInto(handle, [&]() -> EmulatedHandle* {
    void* data = nullptr;
    if (newData(&data, size) != kCMSuccess) return nullptr;
    auto* record = static_cast<EmulatedHandle*>(std::malloc(sizeof(EmulatedHandle)));
    if (record == nullptr) {
      // Without a record nobody could reach the data any more.
      std::free(data);
    } else {
      *record = {data, EmulatedHandle::kTag, size, kUnlocked};
    }
    return record;
  });
}

}  // namespace

CMStatus stdSmartNewPtr(void** block, size_t size) {
  // With at least one byte requested, a null answer can mean nothing but a lack of memory.
  return AllocateInto(block, [&] { return std::malloc(AtLeastOne(size)); });
}

CMStatus stdSmartNewPtrClear(void** block, size_t size) {
  return AllocateInto(block, [&] { return std::calloc(AtLeastOne(size), 1); });
}

void stdSmartDisposePtr(void** block) {
  if (block == nullptr || stdSmartCheckPtr(*block) != kCMSuccess) return;
  std::free(std::exchange(*block, nullptr));
}

CMStatus stdSmartCheckPtr(const void* block) {
  // Null and odd addresses give the same status here, whereas CheckHandleAddress tells them apart.
  return block == nullptr || IsOdd(block) ? CMStatus{kCMBadAddress} : kCMSuccess;
}

CMStatus stdSmartGetPtrSize(const void* block, size_t* size) {
  if (const CMStatus status = stdSmartCheckPtr(block)) return status;
  // `size` is never written, so callers must not read it after this call.
  return size == nullptr ? kCMBadParameter : kCMNotImplemented;
}

CMStatus stdSmartSetPtrSize(void** block, size_t size) {
  if (block == nullptr) return kCMBadParameter;
  if (const CMStatus status = stdSmartCheckPtr(*block)) return status;
  // Held in a variable of its own, because realloc leaves the old block valid when it fails. Bytes
  // gained by growing are not cleared.
  void* resized = std::realloc(*block, AtLeastOne(size));
  if (resized == nullptr) return kCMOutOfMemory;
  *block = resized;
  return kCMSuccess;
}

CMStatus stdSmartNewHandle(EmulatedHandle** handle, uint32_t size) {
  return NewEmulatedHandle(handle, size, stdSmartNewPtr);
}

CMStatus stdSmartNewHandleClear(EmulatedHandle** handle, uint32_t size) {
  // A null `handle` gives kCMNullHandle here, but kCMBadParameter from stdSmartNewHandle.
  return handle == nullptr ? kCMNullHandle : NewEmulatedHandle(handle, size, stdSmartNewPtrClear);
}

void stdSmartDisposeHdl(EmulatedHandle** handle) {
  if (handle == nullptr || stdSmartCheckHandle(*handle) != kCMSuccess) return;
  // The data goes first, as its address is in the record.
  std::free((*handle)->data);
  std::free(std::exchange(*handle, nullptr));
}

CMStatus stdSmartCheckHandle(const EmulatedHandle* handle) {
  // The order matters: the record's address is checked before its fields are read, and the tag
  // comes last.
  if (const CMStatus status = CheckHandleAddress(handle)) return status;
  if (const CMStatus status = CheckHandleAddress(handle->data)) return status;
  return handle->tag != EmulatedHandle::kTag ? CMStatus{kCMDamagedHandle} : kCMSuccess;
}

uint32_t stdSmartGetHandleSize(const EmulatedHandle* handle) {
  // An answer of 0 stands for a bad handle as well as for an empty one; stdSmartCheckHandle tells
  // them apart.
  return stdSmartCheckHandle(handle) == kCMSuccess ? handle->size : 0;
}

CMStatus stdSmartSetHandleSize(EmulatedHandle* handle, uint32_t size) {
  if (const CMStatus status = stdSmartCheckHandle(handle)) return status;
  if (size == handle->size) return kCMSuccess;
  // The data may move here, which makes earlier pointers into it stale. The size is changed
  // afterwards, so that a failure leaves the record true to its block.
  if (const CMStatus status = stdSmartSetPtrSize(&handle->data, size)) return status;
  handle->size = size;
  return kCMSuccess;
}

LockState stdSmartGetLock(const EmulatedHandle* handle) {
  return stdSmartCheckHandle(handle) == kCMSuccess ? handle->lockState : kNoLockState;
}

LockState stdSmartSetLock(EmulatedHandle* handle, LockState state) {
  if (stdSmartCheckHandle(handle) != kCMSuccess) return kNoLockState;
  // Asking for kNoLockState just reads the lock. A caller can therefore hand back whatever an
  // earlier call answered, even the answer for a bad handle.
  return state == kNoLockState ? handle->lockState : std::exchange(handle->lockState, state);
}

CMStatus tovSmartNewPtr(void** block, size_t size) {
  return AllocateInto(block, [&] { return PXBlockNew(size); });
}

// Blocks and handles begin zeroed anyway.
CMStatus tovSmartNewPtrClear(void** block, size_t size) { return tovSmartNewPtr(block, size); }

void tovSmartDisposePtr(void** block) {
  if (block == nullptr || tovSmartCheckPtr(*block) != kCMSuccess) return;
  PXBlockDispose(std::exchange(*block, nullptr));
}

CMStatus tovSmartCheckPtr(const void* block) { return stdSmartCheckPtr(block); }

CMStatus tovSmartGetPtrSize(const void* block, size_t* size) {
  if (const CMStatus status = tovSmartCheckPtr(block)) return status;
  return PXBlockMeasure(block, size);
}

CMStatus tovSmartSetPtrSize(void** block, size_t size) {
  if (block == nullptr) return kCMBadParameter;
  size_t oldSize = 0;
  // The old size is needed for the copy below, so a block that cannot be measured is not resized.
  if (const CMStatus status = tovSmartGetPtrSize(*block, &oldSize)) return status;
  // Tried first because the address then stays the same.
  if (PXBlockResize(*block, size) == kCMSuccess) return kCMSuccess;

  void* moved = nullptr;
  if (const CMStatus status = tovSmartNewPtr(&moved, size)) return status;
  // The smaller size bounds the copy: growing from 100 to 300 bytes copies 100, and shrinking from
  // 300 to 100 also copies 100.
  SmartBlockMove(*block, moved, std::min(oldSize, size));
  // Reached when the copy is complete; until then the caller still has the old block.
  PXBlockDispose(std::exchange(*block, moved));
  return kCMSuccess;
}

CMStatus tovSmartNewHandle(PXHandle* handle, size_t size) {
  return AllocateInto(handle, [&] { return PXHandleNew(size); });
}

CMStatus tovSmartNewHandleClear(PXHandle* handle, size_t size) {
  return handle == nullptr ? kCMNullHandle : tovSmartNewHandle(handle, size);
}

void tovSmartDisposeHdl(PXHandle* handle) {
  if (handle == nullptr || tovSmartCheckHandle(*handle) != kCMSuccess) return;
  PXHandleDispose(std::exchange(*handle, nullptr));
}

CMStatus tovSmartCheckHandle(PXHandle handle) {
  if (const CMStatus status = CheckHandleAddress(handle)) return status;
  // The second check reads the pointer inside the handle. There is no tag to compare, unlike in
  // stdSmartCheckHandle.
  return CheckHandleAddress(*handle);
}

size_t tovSmartGetHandleSize(PXHandle handle) {
  // Stays 0 for a bad handle.
  size_t size = 0;
  if (tovSmartCheckHandle(handle) == kCMSuccess) PXHandleMeasure(handle, &size);
  return size;
}

CMStatus tovSmartSetHandleSize(PXHandle handle, size_t size) {
  if (const CMStatus status = tovSmartCheckHandle(handle)) return status;
  return PXHandleResize(handle, size);
}

LockState tovSmartGetLock(PXHandle handle) {
  if (tovSmartCheckHandle(handle) != kCMSuccess) return kNoLockState;
  return PXHandleIsPinned(handle) ? kLocked : kUnlocked;
}

LockState tovSmartSetLock(PXHandle handle, LockState state) {
  const LockState before = tovSmartGetLock(handle);
  // Any state other than these two changes nothing, so the state answered by an earlier call can
  // be passed back without a test.
  if (before != kNoLockState && (state == kLocked || state == kUnlocked)) {
    PXHandlePin(handle, state == kLocked);
  }
  return before;
}

void SmartBlockMove(const void* source, void* destination, size_t count) {
  // memmove and not memcpy, because the ranges may overlap.
  if (source != nullptr && destination != nullptr) std::memmove(destination, source, count);
}

void SmartMemClear(void* block, size_t count) {
  if (block != nullptr) std::memset(block, 0, count);
}

CMStatus SmartNewPtrMax(void** block, size_t largest, size_t* actual) {
  if (block == nullptr) return kCMBadParameter;
  *block = nullptr;
  if (actual == nullptr) return kCMBadParameter;

  size_t size = largest;
  // If nothing can be had, 1000 goes through 500, 250, 125, 62 and 31, and stops at 15.
  while (stdSmartNewPtr(block, size) != kCMSuccess) {
    size /= 2;
    if (size < kSmallestHalvedBlock) return kCMOutOfMemory;
  }
  *actual = size;
  return kCMSuccess;
}

CMStatus SmartHandToHand(EmulatedHandle** copy, const EmulatedHandle* source) {
  if (copy == nullptr) return kCMBadParameter;
  *copy = nullptr;
  if (source == nullptr) return kCMBadParameter;
  if (const CMStatus status = stdSmartCheckHandle(source)) return status;
  // The copy has a block of its own and starts unlocked, whatever the lock of the source.
  if (const CMStatus status = stdSmartNewHandle(copy, source->size)) return status;
  SmartBlockMove(source->data, (*copy)->data, source->size);
  return kCMSuccess;
}

}  // namespace lumivane
