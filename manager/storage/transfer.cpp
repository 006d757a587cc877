/*
 * Copies byte ranges between stores, feeds bytes to a flatten procedure, and frames the writing of
 * a whole profile. Copying first asks either store to lend its memory, flattening asks the source,
 * and a bounded buffer serves when there is no loan. IOCopy sizes the destination before it copies
 * everything through IOCopyPartial. FillStore runs `fill` between opening and closing, and when
 * something throws it aborts, marks what it created for deletion and throws again.
 */
#include "manager/storage/transfer.h"

#include <algorithm>
#include <array>

#include "lumivane/icc.h"
#include "manager/storage/stores/stores.h"

namespace lumivane {
namespace {

void CopyInChunks(ProfileAccessor& source, ProfileAccessor& destination, uint64_t sourceOffset,
                  uint64_t destinationOffset, uint32_t count) {
  // A move upwards starts from the end, so that no byte is overwritten before it is read.
  const bool backwards = &source == &destination && sourceOffset < destinationOffset;
  // The loop needs at least one byte of buffer to advance; IOCopyPartial has already turned away a
  // count of 0.
  Bytes buffer(std::min({count, source.ChunkSize(), destination.ChunkSize()}));
  for (uint32_t rest = count; rest > 0;) {
    const auto chunk = std::span(buffer).first(std::min<size_t>(rest, buffer.size()));
    // For 10 bytes and a buffer of 4, the chunks start at 0, 4 and 8 going forwards, and at 6, 2
    // and 0 going backwards.
    const uint64_t position = backwards ? rest - chunk.size() : count - rest;
    source.IORead(chunk, sourceOffset + position);
    destination.IOWrite(chunk, destinationOffset + position);
    rest -= chunk.size();
  }
}

}  // namespace

void IOCopyPartial(ProfileAccessor& source, ProfileAccessor& destination, uint32_t sourceOffset,
                   uint32_t destinationOffset, uint32_t count) {
  if (count == 0) return;
  Require(std::max({sourceOffset, destinationOffset, count}) <= kLargestStore, kCMEndOfData);

  if (const auto loan = source.IOObtainPtr()) {
    return destination.IOWrite(loan.Range(sourceOffset, count), destinationOffset);
  }
  if (const auto loan = destination.IOObtainPtr()) {
    return source.IORead(loan.Range(destinationOffset, count), sourceOffset);
  }
  CopyInChunks(source, destination, sourceOffset, destinationOffset, count);
}

void IOCopy(ProfileAccessor& source, ProfileAccessor& destination) {
  const uint32_t size = source.IOGetSize();
  destination.IOSetSize(size);
  IOCopyPartial(source, destination, 0, 0, size);
}

void IOFlattenData(CMFlattenUPP procedure, void* refCon, ByteView bytes) {
  while (!bytes.empty()) {
    const size_t taken = OfferToProcedure(bytes, [&](int32_t* size, void* data) {
      return InvokeCMFlattenUPP(kFlattenWrite, size, data, refCon, procedure);
    });
    // A procedure that takes nothing would keep this loop running for ever, so that counts as a
    // failure.
    Require(taken != 0, kCMEndOfData);
    bytes = bytes.subspan(taken);
  }
}

void IOFlattenPartial(ProfileAccessor& source, uint32_t offset, CMFlattenUPP procedure,
                      void* refCon, uint32_t count) {
  if (const auto loan = source.IOObtainPtr()) {
    return IOFlattenData(procedure, refCon, loan.Range(offset, count));
  }

  std::array<uint8_t, ProfileAccessor::kProcedureChunkSize> buffer;
  // The last step may carry `done` past `count`; in 64 bits it cannot wrap round and start again.
  for (uint64_t done = 0; done < count; done += buffer.size()) {
    const auto chunk = std::span(buffer).first(std::min<uint64_t>(count - done, buffer.size()));
    source.IORead(chunk, offset + done);
    IOFlattenData(procedure, refCon, chunk);
  }
}

void FillStore(ProfileAccessor& store, uint32_t size, bool isNew,
               const std::function<void()>& fill) {
  const bool isProcedure = store.IOLocationType() == kLocationProcedure;
  // A procedure may still be open from a write that was aborted.
  Guarded([&] { store.IOClose(); });

  // A procedure's accessor answers IOExists with true in any case, so there `isNew` has to decide.
  const bool create = isProcedure ? isNew : !store.IOExists();
  if (create) {
    store.IOCreateAndOpen(size, kCMProfileFileType, kCMProfileFileCreator);
  } else {
    store.IOOpen(OpenMode::kWrite, size);
  }

  try {
    // A procedure has been told the size on opening.
    if (!create && !isProcedure) store.IOSetSize(size);
    fill();
    if (!isProcedure) store.IOClose();
  } catch (...) {
    // The abort comes before the close. A failure of the close is swallowed, so that the caller
    // sees the first exception.
    store.IOAbort();
    if (create) store.IOSetDelete();
    if (!isProcedure) Guarded([&] { store.IOClose(); });
    throw;
  }
}

}  // namespace lumivane
