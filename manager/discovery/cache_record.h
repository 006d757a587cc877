// What the cache knows of one profile.
#pragma once

#include <array>

#include "lumivane/discovery.h"
#include "platform/base/big_endian_reader.h"
#include "platform/base/big_endian_writer.h"

namespace lumivane {

// In host order here; stored big-endian, field after field, and padded with zeros.
struct ProfileCacheRecord {
  static constexpr size_t kStoredSize = 1536;
  static constexpr size_t kTextCapacity = 256;

  // Opens the profile, and throws whatever goes wrong with it. Date and length are left at 0.
  static ProfileCacheRecord FromProfile(const FSSpec& file);

  // Throws unless the record could have been written by Write.
  static ProfileCacheRecord Read(BigEndianReader stored);
  void Write(BigEndianWriter& stored) const;

  // Points into the record.
  ProfileIterationInfo Info();

  uint32_t length;
  uint32_t date;
  FSSpec file;
  icHeader header;
  uint16_t scriptCode;
  std::array<uint8_t, kTextCapacity> scriptName;
  uint32_t asciiCount;
  std::array<char, kTextCapacity> ascii;
  uint32_t unicodeCount;
  std::array<uint16_t, kTextCapacity> unicode;
  bool hasMakeAndModel;
  CMMakeAndModel makeAndModel;
  std::array<uint8_t, sizeof icHeader::profileID> digest;
};

}  // namespace lumivane
