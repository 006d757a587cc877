/*
 * Keeps the set of live objects and answers the C calls that work on an object of any type. The
 * constructor lists an object by its address and, on request, registers a numbered handle; Forget
 * undoes both. The C calls pass what they are given through FromHandle before touching the object,
 * so a value that names none gives null, zero or no action.
 */
#include "platform/objects/object.h"

#include <array>
#include <mutex>
#include <unordered_set>

#include "platform/base/fork_handlers.h"
#include "platform/base/immortal.h"
#include "platform/base/status.h"
#include "platform/objects/values.h"

using namespace lumivane;

namespace {

// The addresses of the live objects, in shards so that threads seldom wait for each other.
class LiveObjects {
 public:
  LiveObjects() {
    // Room for thousands of objects from the start, so that a common process never rehashes.
    for (Shard& shard : shards_) shard.objects.reserve(kReserved);
  }

  void Add(const Object* object) {
    Shard& shard = ShardOf(object);
    const std::lock_guard lock(shard.mutex);
    shard.objects.insert(object);
  }

  void Remove(const Object* object) {
    Shard& shard = ShardOf(object);
    const std::lock_guard lock(shard.mutex);
    // Erasing an address that is not listed does nothing, which lets Forget run twice.
    shard.objects.erase(object);
  }

  bool Contains(const void* address) {
    Shard& shard = ShardOf(address);
    const std::lock_guard lock(shard.mutex);
    return shard.objects.contains(static_cast<const Object*>(address));
  }

  // Every shard, for a fork.
  void LockAll() {
    // The other methods hold one shard's lock at a time, so taking them all in a fixed order
    // cannot deadlock with them.
    for (Shard& shard : shards_) shard.mutex.lock();
  }

  void UnlockAll() {
    for (Shard& shard : shards_) shard.mutex.unlock();
  }

 private:
  struct Shard {
    std::mutex mutex;
    std::unordered_set<const Object*> objects;
  };
  static constexpr size_t kShards = 16;
  static constexpr size_t kReserved = 1024;

  Shard& ShardOf(const void* address) {
    // Objects are at least 16 bytes apart.
    return shards_[(reinterpret_cast<uintptr_t>(address) >> 4) % kShards];
  }

  std::array<Shard, kShards> shards_;
};

// Declared ahead because the fork handlers and Live() refer to each other.
LiveObjects& Live();

constexpr ForkHandlers kForkHandlers =
    LockedAcrossForks([] { Live().LockAll(); }, [] { Live().UnlockAll(); });

LiveObjects& Live() {
  static Immortal<LiveObjects> live;
  HandleForks(ForkStage::kLiveObjects, kForkHandlers);
  return *live;
}

}  // namespace

Object::Object(PXTypeID type, Known known) : type_(type) {
  Live().Add(this);
  if (known == Known::kByAddress) return;
  try {
    handle_ = RegisterHandle(this, type);
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the address must come
    // off the list here.
    Live().Remove(this);
    throw;
  }
}

// Release has already called Forget. This call serves objects that end another way, as when a
// derived constructor throws once the base is built.
Object::~Object() { Forget(); }

void Object::Forget() noexcept {
  // A handle equal to the address means that none was registered. On a second call the slot's
  // generation has moved on, so retiring the handle again changes nothing.
  if (handle_ != this) RetireHandle(handle_);
  Live().Remove(this);
}

Object* Object::FromHandle(PXObjectRef handle) {
  if (IsHandle(handle)) return static_cast<Object*>(ResolveHandle(handle, kAnyObject));
  return handle != nullptr && Live().Contains(handle) ? static_cast<Object*>(handle) : nullptr;
}

namespace {

struct NullObject final : Object {
  NullObject() : Object(kPXTypeNull) {}
  std::string DebugText() const override { return "<null>"; }
};

}  // namespace

PXObjectRef PXNullObject() {
  static constinit MadeOnce<NullObject> object;
  return &object.Get([] { return NullObject(); });
}

namespace {

// The null object lives in static storage, so a release too many must not end it.
Object* Counted(Object* object) {
  return object != nullptr && object->TypeID() != kPXTypeNull ? object : nullptr;
}

}  // namespace

PXObjectRef PXRetain(PXObjectRef handle) {
  // The null object is skipped here as in PXRelease, so the calls stay balanced for it without
  // being counted.
  if (Object* object = Counted(Object::FromHandle(handle))) object->Retain();
  return handle;
}

void PXRelease(PXObjectRef handle) {
  if (Object* object = Counted(Object::FromHandle(handle))) object->Release();
}

uint32_t PXReferenceCount(PXObjectRef handle) {
  const Object* object = Object::FromHandle(handle);
  return object != nullptr ? object->ReferenceCount() : 0;
}

PXTypeID PXTypeOf(PXObjectRef handle) {
  const Object* object = Object::FromHandle(handle);
  return object != nullptr ? object->TypeID() : kPXTypeNone;
}

CMBoolean PXSameValue(PXObjectRef first, PXObjectRef second) {
  const Object* one = Object::FromHandle(first);
  const Object* other = Object::FromHandle(second);
  // Two equal pointers may both be null. Then neither value names an object, and they are the same
  // only if the values themselves are equal, as two nulls are.
  if (one == other) return one != nullptr || first == second;
  // The types must match before SameValue runs, because the overrides cast `other` without
  // checking it.
  return one != nullptr && other != nullptr && one->TypeID() == other->TypeID() &&
         one->SameValue(*other);
}

PXStringRef PXCopyDebugText(PXObjectRef handle) {
  const Object* object = Object::FromHandle(handle);
  if (object == nullptr) return nullptr;
  return GuardedValue([&] { return MakeString(object->DebugText()).Detach(); });
}
