// Location records, apart from the stores that they name.
#pragma once

#include <cstddef>
#include <string_view>

#include "lumivane/location.h"
#include "platform/base/bytes.h"

namespace lumivane {

// Stores of the library's own, which no caller may name.
inline constexpr ProfileLocationKind kLocationMemoryHandle = -2;
inline constexpr ProfileLocationKind kLocationFlattenSource = -3;

enum class LocationUse { kOpen, kNew };

// Null for a location that names nothing.
inline const CMProfileLocation* NamedLocation(const CMProfileLocation* location) {
  return location != nullptr && location->kind != kLocationNone ? location : nullptr;
}

// How many bytes of the record count for a kind that callers may name.
uint32_t LocationSize(ProfileLocationKind kind);

// Reads only the bytes that count, since a caller's record may end after them.
CMProfileLocation CopyLocation(const CMProfileLocation& location);

// Throws unless a caller may use the location in that way.
void LocationCheck(const CMProfileLocation& location, LocationUse use);

// Throws kCMBadLocation for a path that a location cannot hold.
CMProfileLocation MakePathLocation(std::string_view path);
// Borrows the bytes, which an update of a profile opened there would overwrite.
CMProfileLocation MakeBufferLocation(ByteView bytes);

}  // namespace lumivane
