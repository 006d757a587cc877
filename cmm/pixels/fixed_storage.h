#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace lumivane::cmm {

// Room for one object whose type is chosen at run time, so that a job allocates nothing. The object
// owns no resources and simply ends with its room.
template <size_t Size>
class FixedStorage {
 public:
  FixedStorage() = default;
  FixedStorage(const FixedStorage&) = delete;
  FixedStorage& operator=(const FixedStorage&) = delete;

  template <class T, class... Arguments>
  T* Make(Arguments&&... arguments) {
    static_assert(sizeof(T) <= Size && std::is_trivially_destructible_v<T>);
    return ::new (bytes_) T(std::forward<Arguments>(arguments)...);
  }

 private:
  alignas(std::max_align_t) std::byte bytes_[Size];
};

}  // namespace lumivane::cmm
