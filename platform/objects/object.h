// The base of everything that the C interface hands out by counted reference.
#pragma once

#include <atomic>
#include <string>

#include "lumivane/objects.h"
#include "platform/objects/ref.h"

namespace lumivane {

// A class's C handle is its address, so Object must be its first base. The class names its type
// as `kTypeID`.
class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  static Object* FromHandle(PXObjectRef handle) { return static_cast<Object*>(handle); }

  PXTypeID TypeID() const { return type_; }
  uint32_t ReferenceCount() const { return references_.load(std::memory_order_relaxed); }

  void Retain() { references_.fetch_add(1, std::memory_order_relaxed); }
  void Release() {
    if (references_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }

  virtual std::string DebugText() const = 0;

  // `other` has the same type.
  virtual bool SameValue(const Object& other) const { return this == &other; }

 protected:
  explicit Object(PXTypeID type) : type_(type) {}
  virtual ~Object() = default;

 private:
  std::atomic<uint32_t> references_{1};
  PXTypeID type_;
};

template <class T, class... Arguments>
Ref<T> MakeObject(Arguments&&... arguments) {
  return Ref<T>::Adopt(new T(std::forward<Arguments>(arguments)...));
}

// Null when the object is null or of another type.
template <class T>
T* As(PXObjectRef handle) {
  return PXTypeOf(handle) == T::kTypeID ? static_cast<T*>(Object::FromHandle(handle)) : nullptr;
}

}  // namespace lumivane
