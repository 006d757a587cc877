// What the tests of profiles share: all of it goes through the C interface.
#pragma once

#include <gmock/gmock.h>
#include <lumivane/lumivane.h>

#include <numeric>

#include "platform/base/big_endian_writer.h"
#include "platform/objects/ref.h"
#include "tests/support/sample_profiles.h"
#include "tests/support/sandbox.h"

namespace lumivane::test {

inline constexpr icTagSignature kFirst = FourCC("aaaa");
inline constexpr icTagSignature kSecond = FourCC("bbbb");
inline constexpr icTagSignature kThird = FourCC("cccc");
inline constexpr size_t kMiB = 1 << 20;

// The period is prime, so that a block moved to the wrong place shows.
inline Bytes Pattern(size_t size, size_t first = 0) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = 1 + (first + i) % 251;
  return bytes;
}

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

inline Ref<CMProfile> OpenAt(const CMProfileLocation& location) {
  Ref<CMProfile> profile;
  EXPECT_EQ(CMOpenProfile(profile.Out(), &location), 0);
  return profile;
}

// Without a location, so that the bytes may go.
inline Ref<CMProfile> FromBytes(const Bytes& bytes) {
  Ref<CMProfile> profile = OpenAt(BufferLocation(bytes));
  CMPreventProfileUpdate(profile.get());
  return profile;
}

inline Ref<CMProfile> EmptyProfile(const CMProfileLocation* location = nullptr) {
  Ref<CMProfile> profile;
  EXPECT_EQ(CMNewProfile(profile.Out(), location), 0);
  return profile;
}

inline Bytes FileForm(const Ref<CMProfile>& profile) {
  const auto data = Ref<PXData>::Adopt(CMProfileCopyICCData(nullptr, profile.get()));
  EXPECT_TRUE(data);
  return {PXDataBytes(data.get()), PXDataBytes(data.get()) + PXDataSize(data.get())};
}

inline Bytes TagOf(const Ref<CMProfile>& profile, icTagSignature tag) {
  uint32_t size = 0;
  EXPECT_EQ(CMGetProfileElement(profile.get(), tag, &size, nullptr), 0);
  Bytes bytes(size);
  EXPECT_EQ(CMGetProfileElement(profile.get(), tag, &size, bytes.data()), 0);
  return bytes;
}

inline void PutTag(const Ref<CMProfile>& profile, icTagSignature tag, const Bytes& bytes) {
  EXPECT_EQ(CMSetProfileElement(profile.get(), tag, bytes.size(), bytes.data()), 0);
}

inline Ref<CMProfile> WithTag(icTagSignature tag, const Bytes& bytes) {
  Ref<CMProfile> profile = EmptyProfile();
  PutTag(profile, tag, bytes);
  return profile;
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
