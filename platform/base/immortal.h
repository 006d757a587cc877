#pragma once

#include <cstddef>
#include <mutex>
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

// Like Immortal, for an object whose making may take long or wait for a lock: it is made by the
// first call of `Get`, under a once-flag. Unlike the guard of a function's static, the flag starts
// afresh in a child forked while another thread was making the object, which the child would
// otherwise wait for in vain. A `make` that throws leaves the next call to try again.
template <class T>
class MadeOnce {
 public:
  constexpr MadeOnce() = default;
  MadeOnce(const MadeOnce&) = delete;
  MadeOnce& operator=(const MadeOnce&) = delete;

  template <class Make>
  T& Get(const Make& make) {
    std::call_once(made_, [&] { ::new (storage_) T(make()); });
    return *std::launder(reinterpret_cast<T*>(storage_));
  }

 private:
  std::once_flag made_;
  alignas(T) std::byte storage_[sizeof(T)]{};
};

}  // namespace lumivane
