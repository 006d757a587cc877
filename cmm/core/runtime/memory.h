// Block memory: everything of one colour world lies on one list and is freed at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#include "cmm/core/runtime/exception.h"
#include "platform/base/counted_ptr.h"

namespace lumivane::cmm {

inline constexpr char kRawDataName[] = "RawData";

// What one manager may hand out over its life, freed blocks included, in bytes. A manager serves
// one job: a world, a link, a sampled table. A world builds its matching chain and then its gamut
// check from the same profiles, and each may need a table as large as any one may be (256 MiB):
// twice that lets such a world be made, and a few bytes that imply more cost no more than this.
// Profiles whose tables together need more, each below the cap, are refused with the rest.
inline constexpr uint64_t kBlockBudget = uint64_t{512} << 20;

// Not thread-safe. Objects keep references to their manager, so it never moves: to hand the blocks
// over, hand over a std::unique_ptr to the manager.
class CMMMemMgr {
 public:
  explicit CMMMemMgr(uint64_t budget = kBlockBudget) : budget_(budget) {}
  CMMMemMgr(const CMMMemMgr&) = delete;
  CMMMemMgr& operator=(const CMMMemMgr&) = delete;
  ~CMMMemMgr() { FlushStorage(); }

  // Zero-filled and aligned to 16 bytes; null when memory is short or the budget is spent. `name`
  // is kept, not copied.
  void* New(size_t size, const char* name);

  // The bytes handed out so far, freed ones included; never above the budget.
  uint64_t Spent() const { return spent_; }

  // Frees one block of any manager.
  static void Delete(void* memory) noexcept;

  // Frees every block without running destructors, and answers how many there were.
  uint32_t FlushStorage() noexcept;

 private:
  struct alignas(16) Block {
    Block* next;
    Block* previous;
    const char* name;
  };

  Block ring_{&ring_, &ring_, nullptr};
  uint64_t budget_;
  uint64_t spent_ = 0;
};

// The base of the engine's objects. One that may be left to a flush must own nothing but block
// memory.
class CMMBase {
 public:
  virtual ~CMMBase() = default;

  static void* NewInternal(size_t size, CMMMemMgr& memory, const char* name);

  static void* operator new(size_t size, CMMMemMgr& memory, const char* name) {
    return NewInternal(size, memory, name);
  }
  // Builds in the caller's storage; a `bufferSize` of 0 means that it is not known.
  static void* operator new(size_t size, void* buffer, size_t bufferSize);

  static void operator delete(void* object) noexcept { CMMMemMgr::Delete(object); }
  static void operator delete(void* object, CMMMemMgr&, const char*) noexcept {
    CMMMemMgr::Delete(object);
  }
  static void operator delete(void*, void*, size_t) noexcept {}
};

// An object with several holders. It starts with one; a count of 0 marks a static object, which is
// never counted and so may be shared between threads.
class CMMCounted : public CMMBase {
 public:
  CMMCounted(const CMMCounted&) = delete;
  CMMCounted& operator=(const CMMCounted&) = delete;

  uint32_t AddRef() { return references_ == 0 ? 0 : ++references_; }
  void RemRef();

 protected:
  explicit CMMCounted(uint32_t references = 1) : references_(references) {}

 private:
  uint32_t references_;
};

struct EngineCounting {
  static void Retain(CMMCounted* object) { object->AddRef(); }
  static void Release(CMMCounted* object) { object->RemRef(); }
};

// Must end before the manager that the object lies in.
template <class T>
using CMMRef = CountedPtr<T, EngineCounting>;

// Makes an object in block memory, under a name that shows its type in a debugger.
template <class T, class... Arguments>
T* NewIn(CMMMemMgr& memory, Arguments&&... arguments) {
  return new (memory, __PRETTY_FUNCTION__) T(std::forward<Arguments>(arguments)...);
}

template <class T, class... Arguments>
CMMRef<T> MakeCounted(CMMMemMgr& memory, Arguments&&... arguments) {
  return CMMRef<T>::Adopt(NewIn<T>(memory, std::forward<Arguments>(arguments)...));
}

template <class T, class... Arguments>
std::unique_ptr<T> MakeUnique(CMMMemMgr& memory, Arguments&&... arguments) {
  return std::unique_ptr<T>(NewIn<T>(memory, std::forward<Arguments>(arguments)...));
}

}  // namespace lumivane::cmm
