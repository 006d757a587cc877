// Blocks and handles are listed by address, so that memory from elsewhere is known for what it is
// without looking at any byte around it.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "lumivane/memory.h"
#include "platform/base/fork_handlers.h"
#include "platform/base/immortal.h"
#include "platform/base/status.h"

namespace lumivane {
namespace {

// Zero-filled memory with a size that can change. A block is known by the address of its bytes, a
// handle by the address of the `bytes_` field, which stays put when Resize moves the bytes. The
// object itself must therefore never move, so it cannot be copied and lives behind a unique_ptr.
class Allocation {
 public:
  explicit Allocation(size_t size) : bytes_(Allocate(size)), size_(size), capacity_(size) {}
  Allocation(const Allocation&) = delete;
  Allocation& operator=(const Allocation&) = delete;
  ~Allocation() { std::free(bytes_); }

  uint8_t* AsBlock() const { return bytes_; }
  PXHandle AsHandle() { return &bytes_; }
  size_t Size() const { return size_; }
  bool IsPinned() const { return pinned_; }
  void Pin(bool pinned) { pinned_ = pinned; }

  // Shrinking keeps the capacity, so growing back needs no move. From 100 to 40 and then 60 bytes,
  // the bytes stay in place and 40 to 59 are zeroed again, since they may still hold old data.
  void Resize(size_t size) {
    if (size > capacity_) {
      // Both this check and the allocation come before any field changes, so a failure leaves the
      // old bytes and size intact.
      Require(!pinned_, kCMOutOfMemory);
      uint8_t* larger = Allocate(size);
      std::memcpy(larger, bytes_, size_);
      std::free(bytes_);
      bytes_ = larger;
      capacity_ = size;
    } else if (size > size_) {
      std::memset(bytes_ + size_, 0, size - size_);
    }
    size_ = size;
  }

 private:
  static uint8_t* Allocate(size_t size) {
    // At least one byte, because calloc may answer null for zero bytes, which would pass for a
    // lack of memory.
    void* bytes = std::calloc(std::max<size_t>(size, 1), 1);
    Require(bytes != nullptr, kCMOutOfMemory);
    return static_cast<uint8_t*>(bytes);
  }

  uint8_t* bytes_;
  size_t size_;
  size_t capacity_;
  bool pinned_ = false;
};

class Registry {
 public:
  explicit Registry(CMStatus unknown) : unknown_(unknown) {}

  // For a fork.
  void Lock() { mutex_.lock(); }
  void Unlock() { mutex_.unlock(); }

  // Takes the pointer by reference because callers compute `address` from it in the same call.
  // Passed by value, it might be moved from before the address was read.
  template <class Address>
  Address Add(Address address, std::unique_ptr<Allocation>& allocation) {
    const std::lock_guard lock(mutex_);
    allocations_.emplace(address, std::move(allocation));
    return address;
  }

  // An address that is not listed, null included, is ignored.
  void Remove(const void* address) {
    const std::lock_guard lock(mutex_);
    allocations_.erase(address);
  }

  // The action runs under the lock, so no other thread can free the allocation meanwhile. It must
  // not call the same registry, whose mutex is not recursive.
  template <class Action>
  CMStatus With(const void* address, Action action) {
    const std::lock_guard lock(mutex_);
    const auto entry = allocations_.find(address);
    return entry == allocations_.end() ? unknown_ : Guarded([&] { action(*entry->second); });
  }

  CMStatus Measure(const void* address, size_t* size) {
    if (size == nullptr) return kCMBadParameter;
    return With(address, [&](const Allocation& allocation) { *size = allocation.Size(); });
  }

  CMStatus Resize(const void* address, size_t size) {
    return With(address, [&](Allocation& allocation) { allocation.Resize(size); });
  }

 private:
  CMStatus unknown_;
  std::mutex mutex_;
  std::unordered_map<const void*, std::unique_ptr<Allocation>> allocations_;
};

Registry& Blocks();
Registry& Handles();

// Neither registry is used while the other is held.
constexpr ForkHandlers kForkHandlers = LockedAcrossForks(
    [] {
      // Held over the fork, so that the child does not inherit a mutex locked by a thread it
      // lacks.
      Blocks().Lock();
      Handles().Lock();
    },
    [] {
      Handles().Unlock();
      Blocks().Unlock();
    });

Registry& Blocks() {
  static Immortal<Registry> blocks(kCMBadAddress);
  HandleForks(ForkStage::kMemoryBlocks, kForkHandlers);
  return *blocks;
}

Registry& Handles() {
  static Immortal<Registry> handles(kCMDamagedHandle);
  HandleForks(ForkStage::kMemoryBlocks, kForkHandlers);
  return *handles;
}

}  // namespace
}  // namespace lumivane

using namespace lumivane;

void* PXBlockNew(size_t size) {
  return GuardedValue([&] {
    auto allocation = std::make_unique<Allocation>(size);
    // The caller holds the address of the bytes themselves, so they may not move. A block of 100
    // bytes can shrink to 40 and return to 100, but 101 fails.
    allocation->Pin(true);
    return Blocks().Add(allocation->AsBlock(), allocation);
  });
}

void PXBlockDispose(void* block) { Blocks().Remove(block); }
CMStatus PXBlockMeasure(const void* block, size_t* size) { return Blocks().Measure(block, size); }
CMStatus PXBlockResize(void* block, size_t size) { return Blocks().Resize(block, size); }

PXHandle PXHandleNew(size_t size) {
  return GuardedValue([&] {
    auto allocation = std::make_unique<Allocation>(size);
    return Handles().Add(allocation->AsHandle(), allocation);
  });
}

void PXHandleDispose(PXHandle handle) { Handles().Remove(handle); }
CMStatus PXHandleMeasure(PXHandle handle, size_t* size) { return Handles().Measure(handle, size); }
CMStatus PXHandleResize(PXHandle handle, size_t size) { return Handles().Resize(handle, size); }

CMStatus PXHandlePin(PXHandle handle, CMBoolean pinned) {
  return Handles().With(handle, [&](Allocation& allocation) { allocation.Pin(pinned != 0); });
}

// An unknown handle counts as not pinned, since the action is then skipped.
CMBoolean PXHandleIsPinned(PXHandle handle) {
  bool pinned = false;
  Handles().With(handle, [&](const Allocation& allocation) { pinned = allocation.IsPinned(); });
  return pinned;
}
