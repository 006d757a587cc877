#include "platform/objects/handles.h"

#include <array>
#include <atomic>
#include <mutex>

#include "lumivane/base.h"
#include "platform/base/fork_handlers.h"
#include "platform/base/immortal.h"
#include "platform/base/status.h"

namespace lumivane {
namespace {

static_assert(sizeof(void*) == 8, "handles need the 64-bit host");

// A handle: bit 63, the generation in bits 34 to 62, the slot in bits 2 to 33. The low two bits
// stay clear, as in an address of a 4-byte-aligned object.
constexpr uint64_t kHandleBit = uint64_t{1} << 63;
constexpr int kSlotShift = kHandleSlotShift;
constexpr int kGenerationShift = 34;
constexpr uint64_t kGenerationMask = (uint64_t{1} << 29) - 1;

constexpr uint32_t kSlotsPerChunk = 4096;
constexpr uint32_t kChunks = 4096;
// A freed slot waits behind this many others before it is used again, so that a handle kept after
// its end meets its own slot again only after hundreds of billions of objects.
constexpr size_t kReuseDistance = 1024;

struct Slot {
  // The generation, shifted left by one, with bit 0 set while the slot holds an object.
  std::atomic<uint64_t> state{0};
  std::atomic<void*> object{nullptr};
  std::atomic<HandleKind> kind{0};
  uint32_t nextFree = 0;  // under the table's mutex, while the slot waits to be used again
};

struct Decoded {
  uint32_t slot;
  uint64_t generation;
};

Decoded Decode(const void* handle) {
  const auto bits = reinterpret_cast<uintptr_t>(handle);
  return {SlotOfHandle(handle), (bits >> kGenerationShift) & kGenerationMask};
}

bool WellFormed(const void* handle) {
  return IsHandle(handle) && (reinterpret_cast<uintptr_t>(handle) & 3) == 0;
}

uint64_t Live(uint64_t generation) { return generation << 1 | 1; }

class Table {
 public:
  // For a fork.
  void Lock() { mutex_.lock(); }
  void Unlock() { mutex_.unlock(); }

  void* Register(void* object, HandleKind kind) {
    const std::lock_guard lock(mutex_);
    const uint32_t index = FreeSlot();
    Slot& slot = At(index);
    const uint64_t generation = slot.state.load(std::memory_order_relaxed) >> 1;
    slot.object.store(object, std::memory_order_relaxed);
    slot.kind.store(kind, std::memory_order_relaxed);
    slot.state.store(Live(generation), std::memory_order_release);
    return reinterpret_cast<void*>(kHandleBit | generation << kGenerationShift |
                                   uint64_t{index} << kSlotShift);
  }

  void Retire(const void* handle) {
    if (!WellFormed(handle)) return;
    const Decoded name = Decode(handle);
    const std::lock_guard lock(mutex_);
    Slot* slot = Find(name.slot);
    if (slot == nullptr || slot->state.load(std::memory_order_relaxed) != Live(name.generation)) {
      return;
    }
    slot->state.store(((name.generation + 1) & kGenerationMask) << 1, std::memory_order_release);
    slot->object.store(nullptr, std::memory_order_relaxed);
    // The waiting slots are listed through the slots themselves, so that ending an object, which
    // happens where nothing may fail, allocates nothing.
    if (waiting_ == 0) {
      oldest_ = name.slot;
    } else {
      At(newest_).nextFree = name.slot;
    }
    newest_ = name.slot;
    ++waiting_;
  }

  void* Resolve(const void* handle, HandleKind kind) const {
    if (!WellFormed(handle)) return nullptr;
    const Decoded name = Decode(handle);
    const Slot* slot = Find(name.slot);
    if (slot == nullptr) return nullptr;
    const uint64_t state = slot->state.load(std::memory_order_acquire);
    if (state != Live(name.generation)) return nullptr;
    void* object = slot->object.load(std::memory_order_acquire);
    // Not relaxed: the kind too must be read before the check that the slot has not changed.
    const HandleKind held = slot->kind.load(std::memory_order_acquire);
    // Ended or taken again while it was read.
    if (slot->state.load(std::memory_order_acquire) != state) return nullptr;
    const bool fits = kind == kAnyObject ? held < kFirstPlainKind : held == kind;
    return fits ? object : nullptr;
  }

 private:
  Slot* Find(uint32_t index) const {
    if (index / kSlotsPerChunk >= kChunks) return nullptr;
    Slot* chunk = chunks_[index / kSlotsPerChunk].load(std::memory_order_acquire);
    return chunk != nullptr ? &chunk[index % kSlotsPerChunk] : nullptr;
  }

  Slot& At(uint32_t index) { return *Find(index); }

  uint32_t FreeSlot() {
    if (waiting_ > kReuseDistance) {
      const uint32_t index = oldest_;
      oldest_ = At(index).nextFree;
      --waiting_;
      return index;
    }
    Require(used_ < kSlotsPerChunk * kChunks, kCMOutOfMemory);
    const uint32_t index = used_;
    std::atomic<Slot*>& chunk = chunks_[index / kSlotsPerChunk];
    if (chunk.load(std::memory_order_relaxed) == nullptr) {
      // Chunks are never freed, so that a reader never meets freed memory.
      chunk.store(new Slot[kSlotsPerChunk], std::memory_order_release);
    }
    ++used_;
    return index;
  }

  std::mutex mutex_;
  std::array<std::atomic<Slot*>, kChunks> chunks_{};
  uint32_t used_ = 0;
  // Ended slots, oldest first.
  size_t waiting_ = 0;
  uint32_t oldest_ = 0;
  uint32_t newest_ = 0;
};

Table& Handles();

constexpr ForkHandlers kForkHandlers =
    LockedAcrossForks([] { Handles().Lock(); }, [] { Handles().Unlock(); });

Table& Handles() {
  static Immortal<Table> table;
  HandleForks(ForkStage::kObjectHandles, kForkHandlers);
  return *table;
}

}  // namespace

void* RegisterHandle(void* object, HandleKind kind) { return Handles().Register(object, kind); }

void RetireHandle(void* handle) { Handles().Retire(handle); }

void* ResolveHandle(const void* handle, HandleKind kind) { return Handles().Resolve(handle, kind); }

}  // namespace lumivane
