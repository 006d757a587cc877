#pragma once

#include <concepts>
#include <cstddef>
#include <utility>

namespace lumivane {

// Owns one reference to an object that counts its own. `Counting` has Retain and Release.
template <class T, class Counting>
class CountedPtr {
 public:
  constexpr CountedPtr() = default;
  constexpr CountedPtr(std::nullptr_t) {}
  CountedPtr(const CountedPtr& other) : CountedPtr(Share(other.object_)) {}
  CountedPtr(CountedPtr&& other) noexcept : object_(other.Detach()) {}

  template <class Derived>
  requires std::convertible_to<Derived*, T*> CountedPtr(CountedPtr<Derived, Counting> other)
      : object_(other.Detach()) {}

  CountedPtr& operator=(CountedPtr other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }

  ~CountedPtr() {
    if (object_ != nullptr) Counting::Release(object_);
  }

  // Takes over a reference that the caller owns.
  static CountedPtr Adopt(T* object) {
    CountedPtr owner;
    owner.object_ = object;
    return owner;
  }

  // Adds a reference.
  static CountedPtr Share(T* object) {
    if (object != nullptr) Counting::Retain(object);
    return Adopt(object);
  }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }
  bool operator==(const CountedPtr&) const = default;

  // Hands the reference to the caller.
  [[nodiscard]] T* Detach() { return std::exchange(object_, nullptr); }

  // For a C call that stores a new reference: `CMOpenProfile(profile.Out(), &location)`.
  T** Out() {
    *this = nullptr;
    return &object_;
  }

 private:
  T* object_ = nullptr;
};

}  // namespace lumivane
