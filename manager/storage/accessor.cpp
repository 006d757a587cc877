/*
 * Applies the rules common to all stores, then hands the work to the private operations of one
 * kind of store. IOAlloc picks that kind from the location, IOOpen sets the mode, IORead and
 * IOWrite move bytes in as many steps as the store needs, and IODispose closes and destroys the
 * accessor. The open mode, the known size and the count of loans link the calls: a transfer in the
 * wrong mode or beyond the known size is refused before the store sees it.
 */
#include "manager/storage/accessor.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "manager/storage/location.h"
#include "manager/storage/stores/stores.h"

namespace lumivane {

// Nested loans share one address, so only the first asks the store for it. A store that lends null
// leaves the count at 0, and the destructor then releases nothing.
ProfileAccessor::Loan::Loan(ProfileAccessor& lender) : lender_(lender) {
  if (lender_.loans_ == 0) lender_.lent_ = lender_.Lend();
  if (lender_.lent_ != nullptr) ++lender_.loans_;
}

ProfileAccessor::Loan::~Loan() {
  if (lender_.lent_ == nullptr || --lender_.loans_ > 0) return;
  lender_.IOReleasePtr();
  lender_.lent_ = nullptr;
}

std::span<uint8_t> ProfileAccessor::Loan::Range(uint32_t offset, uint32_t count) const {
  // The sum is made in 64 bits: offset 4294967295 with count 1 is refused, where 32 bits would
  // wrap to 0 and pass.
  Require(uint64_t{offset} + count <= lender_.Extent(), kCMEndOfData);
  return {lender_.lent_ + offset, count};
}

void ProfileAccessor::IOLocation(CMProfileLocation* location, uint32_t& size) const {
  if (location != nullptr && location_.kind == kLocationPath) {
    Require(size != 0, kCMBadLocation);
    std::memset(location, 0, size);
    // For a path, `size` is only the capacity and does not change. Leaving out the last byte keeps
    // the zero from memset as terminator, so a capacity of 10 yields at most 9 bytes of path.
    std::memcpy(location, &location_, std::min<size_t>(size - 1, sizeof location_));
    return;
  }

  // `size` becomes the needed size before any check, so a caller can learn it with a null
  // `location` or from a failure.
  const uint32_t capacity = std::exchange(size, LocationSize(location_.kind));
  if (location == nullptr) return;
  std::memset(location, 0, capacity);
  Require(capacity >= size, kCMBadLocation);
  std::memcpy(location, &location_, size);
}

void ProfileAccessor::IOOpen(OpenMode mode, uint32_t size) {
  if (mode_ == mode) return;
  IOClose();
  Open(mode, size);
  // Set only once Open has succeeded, so that a failed open leaves the accessor closed.
  mode_ = mode;
}

void ProfileAccessor::IOCreateAndOpen(uint32_t size, CMFourCC fileType, CMFourCC creator) {
  Create(size, fileType, creator);
  knownSize_ = size;
  IOOpen(OpenMode::kWrite, size);
}

void ProfileAccessor::IOAbort() noexcept {
  if (mode_ == OpenMode::kWrite) Abort();
}

void ProfileAccessor::IOClose() {
  const bool wasOpen = std::exchange(mode_, OpenMode::kClosed) != OpenMode::kClosed;
  // A failure to close is held back until a requested deletion has been carried out, and is thrown
  // only then. The mode is already kClosed, so a second call does not close the store again.
  const CMStatus status = wasOpen ? Guarded([&] { Close(); }) : kCMSuccess;
  if (std::exchange(deleteOnClose_, false)) IODelete();
  Check(status);
}

uint32_t ProfileAccessor::IOGetSize() {
  const uint32_t size = Size();
  // A size of 0 may only mean that the store cannot tell.
  if (size != 0) knownSize_ = size;
  return size;
}

void ProfileAccessor::IOSetSize(uint32_t size) {
  Require(mode_ == OpenMode::kWrite, kCMAccessRefused);
  Resize(size);
  knownSize_ = size;
}

void ProfileAccessor::IOExpect(uint32_t size, CMStatus shortBlock) {
  RequireWithinStore(0, size);
  Expect(size, shortBlock);
}

void ProfileAccessor::IORead(std::span<uint8_t> bytes, uint64_t offset, uint32_t* done) {
  SetIfWanted(done, 0);
  Require(mode_ != OpenMode::kClosed, kCMAccessRefused);
  RequireWithinStore(offset, bytes.size());
  for (size_t position = 0; position < bytes.size();) {
    const size_t count = ReadSome(bytes.subspan(position), offset + position);
    // A step of 0 bytes would repeat for ever, so it ends the read. Earlier steps are already
    // counted in `done`.
    Require(count != 0, kCMEndOfData);
    position += count;
    SetIfWanted(done, position);
  }
}

void ProfileAccessor::IOWrite(ByteView bytes, uint64_t offset) {
  Require(mode_ == OpenMode::kWrite, kCMAccessRefused);
  // An empty write passes at any offset, while an empty read must still start within the store.
  if (!bytes.empty()) RequireWithinStore(offset, bytes.size());
  for (size_t position = 0; position < bytes.size();) {
    const size_t count = WriteSome(bytes.subspan(position), offset + position);
    Require(count != 0, kCMEndOfData);
    position += count;
  }
}

void ProfileAccessor::RequireWithinStore(uint64_t offset, uint64_t count) const {
  // The upper limit also keeps offsets within the 32 bits that ReadSome and WriteSome take.
  Require(offset + count <= std::min(knownSize_.value_or(kLargestStore), kLargestStore),
          kCMAccessRefused);
}

AccessorPtr IOAlloc(const CMProfileLocation& location) {
  switch (location.kind) {
    case kLocationFileSpec:
    case kLocationPath:
      return NewFileAccessor(CopyLocation(location));
    case kLocationHandle:
      return NewHandleAccessor(CopyLocation(location));
    case kLocationPointer:
      return NewPointerAccessor(CopyLocation(location));
    case kLocationBuffer:
      return NewBufferAccessor(CopyLocation(location));
    case kLocationProcedure:
      return NewProcedureAccessor(CopyLocation(location));
    default:
      Fail(kCMBadLocation);
  }
}

CMStatus IODispose(AccessorPtr accessor) noexcept {
  if (!accessor) return kCMSuccess;
  // The plain unique_ptr deletes the accessor itself. Left in an AccessorPtr, it would come back
  // here through AccessorDisposer without end.
  const std::unique_ptr<ProfileAccessor> last(accessor.release());
  last->End();
  return Guarded([&] { last->IOClose(); });
}

void AccessorDisposer::operator()(ProfileAccessor* accessor) const {
  IODispose(AccessorPtr(accessor));
}

}  // namespace lumivane
