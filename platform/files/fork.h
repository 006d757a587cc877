// The open forks of files, known by small reference numbers.
#pragma once

#include <memory>

#include "lumivane/location.h"
#include "platform/files/file.h"

namespace lumivane {

// 0 is none.
using FileRef = int16_t;

enum class ForkKind { kData, kResource };

enum ForkPermission : uint8_t {
  kAnyPermission = 0,  // Writing too, if the file allows it.
  kReadPermission = 1,
  kWritePermission = 2,
  kReadWritePermission = 3
};

enum PositionMode : uint8_t { kStayInPlace, kFromStart, kFromEnd, kFromHere };

// An open fork and its position. An alias's forks, and a resource fork never written, are empty.
class Fork {
 public:
  Fork(const FSSpec& spec, ForkKind kind, ForkPermission permission);

  const FSSpec& Spec() const { return spec_; }
  uint64_t Size() const;

  void Resize(uint64_t size);
  // A position past the end stops at the end, and throws kCMEndOfData.
  void Seek(PositionMode mode, int64_t offset);
  // From the position, which moves on. The count read is short only at the end.
  size_t Read(std::span<uint8_t> bytes);
  void Write(ByteView bytes);
  void Flush() const;

 private:
  FSSpec spec_;
  File file_;
  bool writable_ = false;
  uint64_t position_ = 0;
};

// Any thread may use the table of references; a fork is for one thread at a time.
FileRef OpenFork(const FSSpec& spec, ForkKind kind, ForkPermission permission);
// Throws kCMCannotOpenFile for a reference that is not open.
std::shared_ptr<Fork> FindFork(FileRef reference);
// Flushes the fork. The reference ends even if that fails.
void CloseFork(FileRef reference);

}  // namespace lumivane
