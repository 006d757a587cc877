/*
 * Measures, copies, checks and builds location records, in which the kind decides what part of the
 * body has a meaning. LocationSize gives the length that counts, and CopyLocation reads no
 * further, leaving the rest of its copy zero. The two makers also start from a zeroed record, so
 * unused bytes are the same each time.
 */
#include "manager/storage/location.h"

#include <cstring>

#include "manager/storage/accessor.h"
#include "platform/base/numeric.h"
#include "platform/base/status.h"

namespace lumivane {
namespace {

// Taken with offsetof so that any padding between the kind and the body is counted.
constexpr uint32_t kBodyOffset = offsetof(CMProfileLocation, body);

}  // namespace

uint32_t LocationSize(ProfileLocationKind kind) {
  switch (kind) {
    case kLocationFileSpec:
      return kBodyOffset + sizeof(FSSpec);
    case kLocationHandle:
    case kLocationPointer:
      return kBodyOffset + sizeof(void*);
    case kLocationProcedure:
      return kBodyOffset + sizeof(CMProcedureLocation);
    case kLocationPath:
      return sizeof(CMProfileLocation);
    case kLocationBuffer:
      return kBodyOffset + sizeof(CMBufferLocation);
    default:
      return kBodyOffset;
  }
}

CMProfileLocation CopyLocation(const CMProfileLocation& location) {
  // Read up to its terminator instead of by LocationSize, which would take the whole record. A
  // path without a terminator in its array is refused by MakePathLocation.
  if (location.kind == kLocationPath) {
    const auto& path = location.body.path;
    return MakePathLocation({path, strnlen(path, sizeof path)});
  }
  CMProfileLocation copy{};
  std::memcpy(&copy, &location, LocationSize(location.kind));
  return copy;
}

void LocationCheck(const CMProfileLocation& location, LocationUse use) {
  const auto& body = location.body;
  switch (location.kind) {
    case kLocationFileSpec:
    case kLocationPath:
      // Opening passes without a look at the file; a missing one is found by the open itself. The
      // accessor is made just for a new file, which must not replace anything.
      return Require(use == LocationUse::kOpen || !IOAlloc(location)->IOExists(), kCMFileExists);
    case kLocationHandle:
      return Require(body.handle != nullptr, kCMBadLocation);
    case kLocationPointer:
      return Require(body.pointer != nullptr, kCMBadLocation);
    case kLocationProcedure:
      return Require(body.access.procedure != nullptr, kCMBadLocation);
    case kLocationBuffer:
      return Require(body.buffer.bytes != nullptr && body.buffer.size != 0, kCMBadLocation);
    default:
      // Also where kLocationNone and the library's own negative kinds end.
      Fail(kCMInvalidProfile);
  }
}

CMProfileLocation MakePathLocation(std::string_view path) {
  CMProfileLocation location{};
  location.kind = kLocationPath;
  // Strictly less, so that the last byte stays zero as the terminator. A zero inside the path
  // would cut it short when it is read back.
  Require(path.size() < sizeof location.body.path && path.find('\0') == std::string_view::npos,
          kCMBadLocation);
  path.copy(location.body.path, path.size());
  return location;
}

CMProfileLocation MakeBufferLocation(ByteView bytes) {
  CMProfileLocation location{};
  location.kind = kLocationBuffer;
  // The record holds the address alone, so the bytes must outlive every use of the location.
  location.body.buffer.bytes = const_cast<uint8_t*>(bytes.data());
  location.body.buffer.size = CheckedSize(bytes.size(), kCMBadLocation);
  return location;
}

}  // namespace lumivane
