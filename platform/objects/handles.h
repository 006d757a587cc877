// The numbers that callers hold in place of the addresses of profiles, colour worlds and searches.
//
// A handle names a slot and the generation of that slot. Ending the object moves the slot to its
// next generation, so the old handle names nothing even when a new object gets the same slot or the
// same address; a handle from elsewhere names nothing either. Resolving one reads only the table,
// never the memory that the caller's value points at, and takes no lock: a colour list that is
// matched a hundred colours at a time pays a few loads for its world.
//
// Bit 63 is set in every handle, and in no address of the process, so that an address that reaches
// the table is known for what it is without looking it up.
#pragma once

#include <cstdint>

namespace lumivane {

// What a slot holds, so that a profile's handle is never taken for a search's. The kinds of objects
// (objects.h) are their type identifiers; other kinds lie above them.
using HandleKind = uint32_t;
inline constexpr HandleKind kAnyObject = 0;  // only for resolving: an object of any type
inline constexpr HandleKind kFirstPlainKind = 0x100;
inline constexpr HandleKind kSearchKind = kFirstPlainKind;

// Gives `object` a handle, which stands for it until Retire. Throws kCMOutOfMemory when the table
// is full.
void* RegisterHandle(void* object, HandleKind kind);

// Ends `handle`; nothing else will resolve it. An unknown handle is ignored.
void RetireHandle(void* handle);

// The object of a live handle of that kind, else null. Safe on any value from any thread; the
// caller's reference keeps the object alive while it is used.
void* ResolveHandle(const void* handle, HandleKind kind);

// The slot that `handle` names, which handles of its later generations name too: the 32 bits above
// the lowest two.
inline constexpr int kHandleSlotShift = 2;
inline uint32_t SlotOfHandle(const void* handle) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle) >> kHandleSlotShift);
}

// Whether `value` has the form of a handle, live or not.
inline bool IsHandle(const void* value) { return (reinterpret_cast<uintptr_t>(value) >> 63) != 0; }

}  // namespace lumivane
