// Allocation that answers null and odd addresses with a status. The `std` functions serve the
// library's own memory; the `tov` ones serve the blocks and handles of callers (memory.h).
// A failed allocation leaves null behind, and a failed resize changes nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lumivane/location.h"

namespace lumivane {

using LockState = uint16_t;
inline constexpr LockState kUnlocked = 0;
inline constexpr LockState kLocked = 1;
// Answered for a bad handle; as a new state it changes nothing.
inline constexpr LockState kNoLockState = 0xFFFF;

struct EmulatedHandle {
  static constexpr uint32_t kTag = 0xDCBAABCD;

  void* data;
  uint32_t tag;
  uint32_t size;
  LockState lockState;  // Only kept: it does not stop `data` from moving.
};

CMStatus stdSmartNewPtr(void** block, size_t size);
CMStatus stdSmartNewPtrClear(void** block, size_t size);
void stdSmartDisposePtr(void** block);
CMStatus stdSmartCheckPtr(const void* block);
// At best kCMNotImplemented: the system's allocator does not tell sizes.
CMStatus stdSmartGetPtrSize(const void* block, size_t* size);
CMStatus stdSmartSetPtrSize(void** block, size_t size);

CMStatus stdSmartNewHandle(EmulatedHandle** handle, uint32_t size);
CMStatus stdSmartNewHandleClear(EmulatedHandle** handle, uint32_t size);
void stdSmartDisposeHdl(EmulatedHandle** handle);
CMStatus stdSmartCheckHandle(const EmulatedHandle* handle);
uint32_t stdSmartGetHandleSize(const EmulatedHandle* handle);
CMStatus stdSmartSetHandleSize(EmulatedHandle* handle, uint32_t size);
LockState stdSmartGetLock(const EmulatedHandle* handle);
// Answers the state before.
LockState stdSmartSetLock(EmulatedHandle* handle, LockState state);

CMStatus tovSmartNewPtr(void** block, size_t size);
CMStatus tovSmartNewPtrClear(void** block, size_t size);
void tovSmartDisposePtr(void** block);
CMStatus tovSmartCheckPtr(const void* block);
CMStatus tovSmartGetPtrSize(const void* block, size_t* size);
// Moves a block that cannot grow where it is.
CMStatus tovSmartSetPtrSize(void** block, size_t size);

CMStatus tovSmartNewHandle(PXHandle* handle, size_t size);
CMStatus tovSmartNewHandleClear(PXHandle* handle, size_t size);
void tovSmartDisposeHdl(PXHandle* handle);
CMStatus tovSmartCheckHandle(PXHandle handle);
size_t tovSmartGetHandleSize(PXHandle handle);
CMStatus tovSmartSetHandleSize(PXHandle handle, size_t size);
LockState tovSmartGetLock(PXHandle handle);
// Answers the state before.
LockState tovSmartSetLock(PXHandle handle, LockState state);

// The ranges may overlap.
void SmartBlockMove(const void* source, void* destination, size_t count);
void SmartMemClear(void* block, size_t count);

// Halves `largest` until that much can be had; the block is for stdSmartDisposePtr.
CMStatus SmartNewPtrMax(void** block, size_t largest, size_t* actual);

CMStatus SmartHandToHand(EmulatedHandle** copy, const EmulatedHandle* source);

}  // namespace lumivane
