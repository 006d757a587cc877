// Profiles and stores that only the tests of this folder need.
#pragma once

#include <numeric>

#include "platform/base/big_endian_writer.h"
#include "tests/support/profiles.h"

namespace lumivane::test {

struct RawEntry {
  icTagSignature signature;
  uint32_t offset;  // From the start of the data area.
  uint32_t size;
};

// A profile with any tag table at all, over a patterned data area.
inline Bytes RawProfile(const std::vector<RawEntry>& entries, size_t dataSize) {
  const uint32_t dataStart = 132 + 12 * entries.size();
  BigEndianWriter out;
  out.U32(dataStart + dataSize).U32(0).U32(kCMProfileVersion2).Zeros(24).U32(kCMProfileMagic);
  out.Zeros(88).U32(entries.size());
  for (const RawEntry& entry : entries) {
    out.U32(entry.signature).U32(dataStart + entry.offset).U32(entry.size);
  }
  return out.Array(Pattern(dataSize)).Finish();
}

inline Bytes Patched(Bytes bytes, size_t position, uint32_t word) {
  StoreBigEndian(&bytes.at(position), word);
  return bytes;
}

// A caller's store, reached as an access procedure or as a flatten procedure.
struct CallerStore {
  Bytes bytes = {};
  int32_t mostPerCall = INT32_MAX;
  int32_t failingCommand = 0;
  std::vector<int32_t> commands = {};  // A run of one command is noted once.
  int32_t position = 0;

  static constexpr CMCallbackStatus kFailure = -7;

  static CMCallbackStatus Access(int32_t command, int32_t offset, int32_t* size, void* data,
                                 void* refCon) {
    auto& self = *static_cast<CallerStore*>(refCon);
    if (self.commands.empty() || self.commands.back() != command) self.commands.push_back(command);
    if (command == self.failingCommand) return kFailure;
    if (command == kAccessOpenWrite) self.bytes.assign(*size, 0);
    if (command == kAccessRead) {
      *size = std::min<int32_t>({*size, self.mostPerCall, int32_t(self.bytes.size()) - offset});
      std::copy_n(self.bytes.begin() + offset, *size, static_cast<uint8_t*>(data));
    }
    if (command == kAccessWrite) {
      *size = std::min(*size, self.mostPerCall);
      self.bytes.resize(std::max<size_t>(self.bytes.size(), offset + *size));
      std::copy_n(static_cast<uint8_t*>(data), *size, self.bytes.begin() + offset);
    }
    return 0;
  }

  // The commands of the two kinds of procedure have the same numbers.
  static CMCallbackStatus Flatten(int32_t command, int32_t* size, void* data, void* refCon) {
    auto& self = *static_cast<CallerStore*>(refCon);
    const CMCallbackStatus status = Access(command, self.position, size, data, refCon);
    self.position += *size;
    return status;
  }

  CMProfileLocation Location() {
    return {.kind = kLocationProcedure, .body = {.access = {Access, this}}};
  }
};

}  // namespace lumivane::test
