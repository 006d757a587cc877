// The base of everything that the C interface hands out by counted reference.
#pragma once

#include <atomic>
#include <string>

#include "lumivane/objects.h"
#include "platform/objects/handles.h"
#include "platform/objects/ref.h"

namespace lumivane {

// A class's C handle is its address, so Object must be its first base, unless the class asks for
// a numbered handle (handles.h): objects whose identity callers rely on, profiles and colour
// worlds, are known by that alone, and an ended one is never taken for a new one at the same
// address. The library's own code may pass either form to the calls of objects.h. Every live object
// is listed by its address too, so that an address from outside is believed only when an object
// lives there. The class names its type as `kTypeID`.
class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Null for a value that names no live object: an ended numbered handle, or an address at which
  // no object lives. Reads no memory but the library's lists.
  static Object* FromHandle(PXObjectRef handle);

  // What callers are given for this object.
  PXObjectRef Handle() const { return handle_; }

  PXTypeID TypeID() const { return type_; }
  uint32_t ReferenceCount() const { return references_.load(std::memory_order_relaxed); }

  void Retain() { references_.fetch_add(1, std::memory_order_relaxed); }
  void Release() {
    if (references_.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    // First, so that nobody finds an object that is being destroyed.
    Forget();
    delete this;
  }

  virtual std::string DebugText() const = 0;

  // `other` has the same type.
  virtual bool SameValue(const Object& other) const { return this == &other; }

 protected:
  enum class Known { kByAddress, kByNumber };

  // Throws kCMOutOfMemory when the object cannot be listed.
  explicit Object(PXTypeID type, Known known = Known::kByAddress);
  virtual ~Object();

 private:
  // Takes the object off the lists; once is enough, and more does no harm.
  void Forget() noexcept;

  std::atomic<uint32_t> references_{1};
  PXTypeID type_;
  PXObjectRef handle_ = this;
};

// What a caller is given for `object`, which may be null.
inline PXObjectRef HandleOf(const Object* object) {
  return object != nullptr ? object->Handle() : nullptr;
}

template <class T, class... Arguments>
Ref<T> MakeObject(Arguments&&... arguments) {
  return Ref<T>::Adopt(new T(std::forward<Arguments>(arguments)...));
}

// Null when the object is null, ended (for a numbered handle) or of another type.
template <class T>
T* As(PXObjectRef handle) {
  Object* object = Object::FromHandle(handle);
  return object != nullptr && object->TypeID() == T::kTypeID ? static_cast<T*>(object) : nullptr;
}

}  // namespace lumivane
