// Stores in memory: the library's own handles, and callers' handles, blocks and buffers.
#include "lumivane/memory.h"
#include "manager/storage/location.h"
#include "manager/storage/smart_memory.h"
#include "manager/storage/stores/stores.h"

namespace lumivane {
namespace {

// Caps a size instead of letting the conversion to 32 bits drop its high part.
uint32_t StoreSize(size_t size) { return std::min<size_t>(size, kLargestStore); }

// Does the reading, writing and bounds checks for memory of any origin; a subclass supplies the
// address and, if it can be known, the capacity. Both are asked for anew at each access, because a
// resize may move or replace the memory.
class MemoryAccessor : public ProfileAccessor {
 public:
  bool IOExists() const override { return Address() != nullptr; }

 protected:
  using ProfileAccessor::ProfileAccessor;

  void Expect(uint32_t size, CMStatus shortBlock) override {
    // Memory of unknown size passes for anything up to kLargestStore, so there the caller's word
    // about the size is all there is.
    Require(size <= Extent(), shortBlock);
  }

  uint8_t* Lend() override { return Address(); }

  void Open(OpenMode, uint32_t) override { Require(IOExists(), kCMBadLocation); }

 private:
  virtual uint8_t* Address() const = 0;
  // Nothing for memory that did not come from this library.
  virtual std::optional<uint32_t> Capacity() const = 0;

  // Unknown memory reports a size of 0 but an extent of kLargestStore: nothing can be said of its
  // length, yet reads and writes must not be refused for that.
  uint32_t Size() const final { return Capacity().value_or(0); }
  uint32_t Extent() const final { return Capacity().value_or(kLargestStore); }

  uint8_t* At(uint32_t offset, size_t count) const {
    // Added in 64 bits, since in 32 bits an offset of 0xFFFFFFF0 and a count of 0x20 would wrap to
    // 0x10 and pass.
    Require(offset + uint64_t{count} <= Extent(), kCMMalformedProfile);
    return Address() + offset;
  }

  size_t ReadSome(std::span<uint8_t> bytes, uint32_t offset) final {
    SmartBlockMove(At(offset, bytes.size()), bytes.data(), bytes.size());
    return bytes.size();
  }

  size_t WriteSome(ByteView bytes, uint32_t offset) final {
    SmartBlockMove(bytes.data(), At(offset, bytes.size()), bytes.size());
    return bytes.size();
  }
};

class MemoryHandleAccessor final : public MemoryAccessor {
 public:
  MemoryHandleAccessor() : MemoryAccessor(LocationOfKind(kLocationMemoryHandle)) {}
  // This store lives no longer than its accessor. After IODelete the handle is null and nothing is
  // freed twice.
  ~MemoryHandleAccessor() override { stdSmartDisposeHdl(&handle_); }

 private:
  uint8_t* Address() const override {
    return handle_ != nullptr ? static_cast<uint8_t*>(handle_->data) : nullptr;
  }
  // Before Create the handle is null and this is 0, not unknown, so no access of even one byte
  // passes the bounds check.
  std::optional<uint32_t> Capacity() const override { return stdSmartGetHandleSize(handle_); }

  // Not cleared: whoever creates the store fills it at once.
  void Create(uint32_t size, CMFourCC, CMFourCC) override {
    Check(stdSmartNewHandle(&handle_, size));
  }

  void Resize(uint32_t size) override {
    // Must be read before the resize, which overwrites it.
    const uint32_t oldSize = stdSmartGetHandleSize(handle_);
    Check(stdSmartSetHandleSize(handle_, size));
    // The allocator leaves the gained bytes undefined. Growing from 100 to 160 clears 60 bytes
    // from offset 100, at the address that holds after the resize.
    if (size > oldSize) SmartMemClear(Address() + oldSize, size - oldSize);
  }

  void IODelete() noexcept override { stdSmartDisposeHdl(&handle_); }

  uint8_t* Lend() override {
    // One earlier state is kept, so each Lend needs its IOReleasePtr before the next; a second
    // Lend would save kLocked as the state to restore.
    savedLock_ = stdSmartSetLock(handle_, kLocked);
    return Address();
  }
  void IOReleasePtr() override { stdSmartSetLock(handle_, savedLock_); }

  EmulatedHandle* handle_ = nullptr;
  LockState savedLock_ = kUnlocked;
};

class HandleAccessor final : public MemoryAccessor {
 public:
  explicit HandleAccessor(const CMProfileLocation& location) : MemoryAccessor(location) {}

 private:
  PXHandle Handle() const { return location_.body.handle; }

  uint8_t* Address() const override {
    // The handle is followed at each call, as its block may have moved since the last one.
    return tovSmartCheckHandle(Handle()) == kCMSuccess ? *Handle() : nullptr;
  }

  std::optional<uint32_t> Capacity() const override {
    size_t size = 0;
    if (PXHandleMeasure(Handle(), &size) != kCMSuccess) return std::nullopt;
    return StoreSize(size);
  }

  void Create(uint32_t size, CMFourCC, CMFourCC) override {
    // Goes into the location after success, so a failed allocation leaves the location as it was.
    PXHandle handle = nullptr;
    Check(tovSmartNewHandle(&handle, size));
    location_.body.handle = handle;
  }

  void Resize(uint32_t size) override { Check(tovSmartSetHandleSize(Handle(), size)); }

  void IODelete() noexcept override {
    PXHandle handle = Handle();
    tovSmartDisposeHdl(&handle);
    // Null once disposed of, so that the location does not go on naming a freed handle.
    location_.body.handle = handle;
  }

  uint8_t* Lend() override {
    // The lock belongs to the caller, so a handle that was locked before the loan is still locked
    // after it.
    savedLock_ = tovSmartSetLock(Handle(), kLocked);
    return Address();
  }
  void IOReleasePtr() override { tovSmartSetLock(Handle(), savedLock_); }

  LockState savedLock_ = kUnlocked;
};

class PointerAccessor final : public MemoryAccessor {
 public:
  explicit PointerAccessor(const CMProfileLocation& location) : MemoryAccessor(location) {}

 private:
  uint8_t* Address() const override { return static_cast<uint8_t*>(location_.body.pointer); }

  std::optional<uint32_t> Capacity() const override {
    size_t size = 0;
    // A block that cannot be measured counts as foreign, which sends Resize to ResizeForeignBlock.
    if (tovSmartGetPtrSize(Address(), &size) != kCMSuccess) return std::nullopt;
    return StoreSize(size);
  }

  void Expect(uint32_t size, CMStatus shortBlock) override {
    MemoryAccessor::Expect(size, shortBlock);
    // Raised after the base check, so a refused size does not count. A smaller size later on does
    // not lower it.
    vouchedSize_ = std::max(vouchedSize_, size);
  }

  void Create(uint32_t size, CMFourCC, CMFourCC) override {
    location_.body.pointer = NewBlock(size);
  }

  void Resize(uint32_t size) override {
    if (!Capacity()) return ResizeForeignBlock(size);
    void* block = Address();
    // Where the block may not move, growing in place is the one way left, and failing that the
    // resize fails. The location takes the address after the check, so it keeps the old one on
    // failure.
    Check(MayMove() ? tovSmartSetPtrSize(&block, size) : PXBlockResize(block, size));
    location_.body.pointer = block;
  }

  // It cannot be measured, resized or freed; what outgrows it goes to a block that can.
  void ResizeForeignBlock(uint32_t size) {
    // With no profile expected yet, the first size asked for is taken as the room there is. If
    // that is 500, then 400 changes nothing, while 800 moves the 500 bytes to a new block.
    if (vouchedSize_ == 0) vouchedSize_ = size;
    if (size <= vouchedSize_) return;
    Require(MayMove(), kCMOutOfMemory);
    void* larger = NewBlock(size);
    SmartBlockMove(Address(), larger, vouchedSize_);
    // The old block is left as it is. The location now names one from tovSmartNewPtr, so later
    // resizes take the measured way.
    location_.body.pointer = larger;
  }

  void IODelete() noexcept override {
    void* block = Address();
    tovSmartDisposePtr(&block);
    location_.body.pointer = block;
  }

  static void* NewBlock(uint32_t size) {
    void* block = nullptr;
    Check(tovSmartNewPtr(&block, size));
    return block;
  }

  // The size of the first profile read or written, for which the caller had to supply room.
  uint32_t vouchedSize_ = 0;
};

class BufferAccessor final : public MemoryAccessor {
 public:
  explicit BufferAccessor(const CMProfileLocation& location) : MemoryAccessor(location) {}

 private:
  const CMBufferLocation& Buffer() const { return location_.body.buffer; }

  uint8_t* Address() const override {
    // An empty buffer counts as no store at all, even if its address is set, so opening it fails
    // with kCMBadLocation.
    return Buffer().size != 0 ? static_cast<uint8_t*>(Buffer().bytes) : nullptr;
  }
  // The caller states the size, so it is known here and accesses beyond it are refused.
  std::optional<uint32_t> Capacity() const override { return StoreSize(Buffer().size); }

  // The caller's bytes are only ever read, so that they may be a read-only mapping: a profile
  // opened from them is saved elsewhere, by copying it.
  void Open(OpenMode mode, uint32_t size) override {
    Require(mode == OpenMode::kRead, kCMBadLocation);
    MemoryAccessor::Open(mode, size);
  }
};

}  // namespace

// Has no memory until it is created, so IOExists is false at first.
AccessorPtr IOAllocMemoryHandle() { return AccessorPtr(new MemoryHandleAccessor); }

AccessorPtr NewHandleAccessor(const CMProfileLocation& location) {
  return AccessorPtr(new HandleAccessor(location));
}

AccessorPtr NewPointerAccessor(const CMProfileLocation& location) {
  return AccessorPtr(new PointerAccessor(location));
}

AccessorPtr NewBufferAccessor(const CMProfileLocation& location) {
  return AccessorPtr(new BufferAccessor(location));
}

}  // namespace lumivane
