// Open forks and transfers between them.
#include <unistd.h>

#include <array>

#include "manager/storage/file_layer.h"
#include "platform/base/numeric.h"
#include "platform/base/status.h"
#include "platform/files/file_spec.h"

namespace lumivane {
namespace {

// Cuts off the bits that OpenFork is not given, such as kDoNotResolveAlias: 0x43 & 7 leaves 3.
constexpr uint32_t kPermissionBits = 7;
constexpr size_t kCopyBlockSize = 1024;

uint32_t EndOfFile(FileRef fileRef) { return CheckedSize(FindFork(fileRef)->Size(), kCMIOFailure); }

CMStatus OpenAndGetEOF(const FSSpec* spec, ForkKind kind, uint32_t permission, FileRef* fileRef,
                       uint32_t* eof) {
  SetIfWanted(fileRef, FileRef{0});
  SetIfWanted(eof, 0U);
  if (spec == nullptr || fileRef == nullptr) return kCMBadParameter;
  const CMStatus status = Guarded([&] {
    FSSpec target = *spec;
    // Only a data fork can be opened on the alias itself; for a resource fork the flag has no
    // effect. Resolving also fails for a missing file, before any fork is opened.
    if (kind == ForkKind::kResource || (permission & kDoNotResolveAlias) == 0) {
      Check(ResolveFileSpec(spec, &target, nullptr));
    }
    *fileRef = OpenFork(target, kind, static_cast<ForkPermission>(permission & kPermissionBits));
    if (eof != nullptr) *eof = EndOfFile(*fileRef);
  });
  // Closes a fork that was opened but whose size could not be had, and sets the caller's reference
  // back to 0. If nothing was opened the reference is 0, which FileClose accepts.
  if (status != kCMSuccess) FileClose(std::exchange(*fileRef, 0));
  return status;
}

// `move` gets the positioned fork and the count asked for, and leaves the count moved in `*count`.
template <class Move>
CMStatus Transfer(FileRef fileRef, PositionMode mode, int32_t offset, uint32_t* count,
                  const void* buffer, Move move) {
  if (buffer == nullptr || fileRef == 0 || count == nullptr) return kCMBadParameter;
  // Nothing to move is a success without looking up the fork or moving its position.
  if (*count == 0) return kCMSuccess;
  // With the count at 0 from here on, a failed lookup, seek or move reports no bytes moved.
  const uint32_t wanted = std::exchange(*count, 0);
  return Guarded([&] {
    const std::shared_ptr<Fork> fork = FindFork(fileRef);
    fork->Seek(mode, offset);
    *count = static_cast<uint32_t>(move(*fork, wanted));
    // A short move keeps its count: 600 bytes out of 1000 give a count of 600 together with
    // kCMEndOfData.
    Require(*count == wanted, kCMEndOfData);
  });
}

CMStatus CopyFork(const FSSpec* source, const FSSpec* destination, ForkKind kind) {
  FileRef from = 0;
  FileRef to = 0;
  const CMStatus copied = Guarded([&] {
    Check(OpenAndGetEOF(source, kind, kReadPermission, &from, nullptr));
    // For an empty resource fork the destination is not even opened, and keeps the resource fork
    // it has.
    if (kind == ForkKind::kResource && FindFork(from)->Size() == 0) return;
    Check(OpenAndGetEOF(destination, kind, kReadWritePermission, &to, nullptr));
    Check(FileRefCopy(from, to));
  });
  // The list is evaluated from left to right, so both forks are closed even if the copy failed.
  // The first failure is returned: that of the copy before those of closing.
  for (const CMStatus status : {copied, FileClose(from), FileClose(to)}) {
    if (status != kCMSuccess) return status;
  }
  return kCMSuccess;
}

}  // namespace

CMStatus GetFileLocation(FileRef fileRef, FSSpec* spec) {
  if (spec == nullptr) return kCMBadParameter;
  return Guarded([&] { *spec = FindFork(fileRef)->Spec(); });
}

CMStatus FileOpenAndGetEOF(const FSSpec* spec, uint32_t permission, FileRef* fileRef,
                           uint32_t* eof) {
  return OpenAndGetEOF(spec, ForkKind::kData, permission, fileRef, eof);
}

CMStatus RsrcOpenAndGetEOF(const FSSpec* spec, uint32_t permission, FileRef* fileRef,
                           uint32_t* eof) {
  return OpenAndGetEOF(spec, ForkKind::kResource, permission, fileRef, eof);
}

CMStatus FileClose(FileRef fileRef) {
  // Lets CopyFork and OpenAndGetEOF close a reference without knowing whether it was ever opened.
  if (fileRef == 0) return kCMSuccess;
  return Guarded([&] { CloseFork(fileRef); });
}

CMStatus FileFlush(FileRef fileRef) {
  if (fileRef == 0) return kCMSuccess;
  return Guarded([&] { FindFork(fileRef)->Flush(); });
}

CMStatus VolFlush(const char* volumeName, const FSSpec* volumeRef) {
  if (volumeName == nullptr && volumeRef == nullptr) return kCMBadParameter;
  return Guarded([&] {
    // `volumeName` wins if both are given. Otherwise the empty name turns `volumeRef` into the
    // folder that holds its item.
    const std::string path =
        volumeName != nullptr ? volumeName : PathOfSpec(SpecWithName(*volumeRef, {}));
    const File folder(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    CheckSystemCall(folder.Descriptor());
    // Flushes the whole file system that holds the folder, not only the folder; any descriptor on
    // it would serve.
    CheckSystemCall(syncfs(folder.Descriptor()));
  });
}

CMStatus FileGetEOF(FileRef fileRef, uint32_t* eof) {
  if (eof == nullptr) return kCMBadParameter;
  return Guarded([&] { *eof = EndOfFile(fileRef); });
}

CMStatus FileSetEOF(FileRef fileRef, uint32_t eof) {
  return Guarded([&] { FindFork(fileRef)->Resize(eof); });
}

CMStatus FileSetFPos(FileRef fileRef, PositionMode mode, int32_t offset) {
  return Guarded([&] { FindFork(fileRef)->Seek(mode, offset); });
}

CMStatus ReadPos(FileRef fileRef, PositionMode mode, int32_t offset, uint32_t* count,
                 void* buffer) {
  return Transfer(fileRef, mode, offset, count, buffer, [&](Fork& fork, size_t size) {
    return fork.Read({static_cast<uint8_t*>(buffer), size});
  });
}

CMStatus WritePos(FileRef fileRef, PositionMode mode, int32_t offset, uint32_t* count,
                  const void* buffer) {
  // Write gives no count, so the full size is reported once it returns. If it throws, the count
  // stays 0, even if some bytes were written.
  return Transfer(fileRef, mode, offset, count, buffer, [&](Fork& fork, size_t size) {
    fork.Write(ViewBytes(buffer, size));
    return size;
  });
}

CMStatus FileRefCopy(FileRef source, FileRef destination) {
  return Guarded([&] {
    const std::shared_ptr<Fork> from = FindFork(source);
    const std::shared_ptr<Fork> to = FindFork(destination);
    // With one position for both, every block would be written over the next.
    if (from == to) return;
    // Cuts off the tail of a longer destination, which would otherwise remain behind the copied
    // bytes.
    to->Resize(from->Size());
    // The copy covers the whole fork wherever the two positions were. They are not restored, so
    // callers must seek again before relying on them.
    from->Seek(kFromStart, 0);
    to->Seek(kFromStart, 0);
    // The loop ends at the first read of 0 bytes. With full reads, 2500 bytes go over as 1024,
    // 1024 and 452; `first` keeps the rest of the block out of the last write.
    std::array<uint8_t, kCopyBlockSize> block{};
    while (const size_t count = from->Read(block)) to->Write(ByteView(block).first(count));
  });
}

CMStatus FileCopy(const FSSpec* source, const FSSpec* destination) {
  return CopyFork(source, destination, ForkKind::kData);
}

CMStatus RsrcCopy(const FSSpec* source, const FSSpec* destination) {
  return CopyFork(source, destination, ForkKind::kResource);
}

}  // namespace lumivane
