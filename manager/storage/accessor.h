// The same few operations on every kind of store that a profile can live in.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>

#include "lumivane/location.h"
#include "platform/base/bytes.h"
#include "platform/base/status.h"

namespace lumivane {

// Callers' procedures get offsets and sizes as signed 32-bit numbers.
inline constexpr uint32_t kLargestStore = std::numeric_limits<int32_t>::max();

enum class OpenMode : char { kClosed = 0, kRead = 'r', kWrite = 'w' };

class ProfileAccessor;

struct AccessorDisposer {
  void operator()(ProfileAccessor* accessor) const;
};
using AccessorPtr = std::unique_ptr<ProfileAccessor, AccessorDisposer>;

// The IO calls keep the rules that all stores share, and throw their failures; each kind of store
// supplies the private operations. For one thread at a time.
class ProfileAccessor {
 public:
  // Direct access to a store in memory, which stays in place until the loan ends.
  class Loan {
   public:
    explicit Loan(ProfileAccessor& lender);
    Loan(const Loan&) = delete;
    Loan& operator=(const Loan&) = delete;
    ~Loan();

    // False for a store that is not in memory.
    explicit operator bool() const { return lender_.lent_ != nullptr; }
    // Throws kCMEndOfData for a range that leaves the store.
    std::span<uint8_t> Range(uint32_t offset, uint32_t count) const;

   private:
    ProfileAccessor& lender_;
  };

  ProfileAccessor(const ProfileAccessor&) = delete;
  ProfileAccessor& operator=(const ProfileAccessor&) = delete;
  virtual ~ProfileAccessor() = default;

  ProfileLocationKind IOLocationType() const { return location_.kind; }
  // It follows a block that has been made or moved.
  const CMProfileLocation* IOLocationPtr() const { return &location_; }
  // As NCMGetProfileLocation.
  void IOLocation(CMProfileLocation* location, uint32_t& size) const;

  // The store is removed the next time it is closed.
  void IOSetDelete() { deleteOnClose_ = true; }
  // For a block whose new address nobody would learn.
  void IOForbidMoving() { mayMove_ = false; }

  virtual bool IOExists() const = 0;

  // Writing is for replacing all the contents, by `size` bytes. A file keeps its old ones until it
  // is closed.
  void IOOpen(OpenMode mode, uint32_t size = 0);
  // Makes the store and opens it for writing. A file type of 0 is none.
  void IOCreateAndOpen(uint32_t size, CMFourCC fileType = 0, CMFourCC creator = 0);
  // Gives up a write, without closing an access procedure.
  void IOAbort() noexcept;
  void IOClose();

  uint32_t IOGetSize();
  // New bytes of a scratch store are zero.
  void IOSetSize(uint32_t size);
  // Says that the first `size` bytes are about to be read, and fails now if they are known not to
  // be there: as reading would, or with `shortBlock` for a store in memory.
  void IOExpect(uint32_t size, CMStatus shortBlock);

  // `done` gets the count that was read, also after a failure.
  void IORead(std::span<uint8_t> bytes, uint64_t offset, uint32_t* done = nullptr);
  void IOWrite(ByteView bytes, uint64_t offset);

  Loan IOObtainPtr() { return Loan(*this); }

  // How much is copied at a time when neither side lends its bytes.
  virtual uint32_t ChunkSize() const { return kProcedureChunkSize; }
  static constexpr uint32_t kProcedureChunkSize = 1024;

 protected:
  explicit ProfileAccessor(const CMProfileLocation& location) : location_(location) {}

  bool MayMove() const { return mayMove_; }

  CMProfileLocation location_;
  OpenMode mode_ = OpenMode::kClosed;
  std::optional<uint32_t> knownSize_;  // Reads and writes beyond it are refused.

 private:
  friend CMStatus IODispose(AccessorPtr accessor) noexcept;

  // Throws kCMBadLocation for a store that does not exist.
  virtual void Open(OpenMode mode, uint32_t size) = 0;
  virtual void Create(uint32_t /*size*/, CMFourCC /*fileType*/, CMFourCC /*creator*/) {
    Fail(kCMBadLocation);
  }
  virtual void Abort() noexcept {}
  virtual void Close() {}
  virtual void IODelete() noexcept {}
  // The accessor will not be used again, but to be closed.
  virtual void End() noexcept {}

  virtual uint32_t Size() const = 0;
  virtual void Resize(uint32_t /*size*/) { Fail(kCMBadLocation); }
  virtual void Expect(uint32_t /*size*/, CMStatus /*shortBlock*/) {}

  // Each answers how many bytes it has moved, 0 at the end of the store.
  virtual size_t ReadSome(std::span<uint8_t> bytes, uint32_t offset) = 0;
  virtual size_t WriteSome(ByteView bytes, uint32_t offset) = 0;

  // Null for a store that is not in memory.
  virtual uint8_t* Lend() { return nullptr; }
  virtual void IOReleasePtr() {}
  // How far the lent bytes reach.
  virtual uint32_t Extent() const { return Size(); }

  void RequireWithinStore(uint64_t offset, uint64_t count) const;

  bool deleteOnClose_ = false;
  bool mayMove_ = true;
  uint8_t* lent_ = nullptr;
  int loans_ = 0;
};

// For a location of a kind that callers may name. An access procedure is sent kAccessBegin.
AccessorPtr IOAlloc(const CMProfileLocation& location);
// kLocationMemoryHandle, and a file specification without a name: both are yet to be created.
AccessorPtr IOAllocMemoryHandle();
// A scratch store, which is to be deleted when it is first closed (IOSetDelete): that of a process
// that has been killed is cleared away by another.
AccessorPtr IOAllocTemporaryFile();
// kLocationFlattenSource: a stream, which ignores offsets.
AccessorPtr IOAllocFlattenSource(CMFlattenUPP procedure, void* refCon);

// What dropping an AccessorPtr does, for those who want the status of the closing.
CMStatus IODispose(AccessorPtr accessor) noexcept;

}  // namespace lumivane
