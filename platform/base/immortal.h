#pragma once

#include <cstddef>
#include <new>
#include <utility>

namespace lumivane {

// For a function's static object that other threads may still use while the process exits:
// it is made on first use and never destroyed.
template <class T>
class Immortal {
 public:
  template <class... Arguments>
  explicit Immortal(Arguments&&... arguments) {
    ::new (storage_) T(std::forward<Arguments>(arguments)...);
  }
  Immortal(const Immortal&) = delete;
  Immortal& operator=(const Immortal&) = delete;

  T* operator->() { return std::launder(reinterpret_cast<T*>(storage_)); }
  T& operator*() { return *operator->(); }

 private:
  alignas(T) std::byte storage_[sizeof(T)];
};

}  // namespace lumivane
