/*
 * Turns a gamma tag between the byte order of files and the host's, in place. It walks the tag
 * number by number, since the type, the counts and the entry size met on the way decide what
 * follows. Reading turns the tag after it is fetched, and writing turns it before it is stored.
 */
#include "manager/devices/displays/vcgt_tag.h"

#include "manager/profile/profile.h"
#include "platform/base/big_endian_reader.h"

namespace lumivane {
namespace {

// Turns the numbers of a tag round, one after the other.
class Swapper {
 public:
  Swapper(std::span<uint8_t> bytes, bool toFile) : bytes_(bytes), reader_(bytes), toFile_(toFile) {}

  // Answers the number's value, whichever way it is turned.
  template <std::integral T>
  T Next() {
    const size_t position = reader_.Position();
    const T swapped = reader_.Read<T>();
    Store(&bytes_[position], swapped);
    // Read has turned the value round, so on the way to a file it is turned back: a 16-bit 3 is
    // stored as 0x0300 and answered as 3.
    return toFile_ ? SwapBytes(swapped) : swapped;
  }

  template <std::integral T>
  void Several(uint64_t count) {
    for (uint64_t i = 0; i < count; ++i) Next<T>();
  }

 private:
  std::span<uint8_t> bytes_;
  BigEndianReader reader_;
  bool toFile_;
};

}  // namespace

void SwapVCGTTag(std::span<uint8_t> tag, bool toFile) {
  Swapper swapper(tag, toFile);
  Require(swapper.Next<CMFourCC>() == kCMTypeDisplayGamma, kCMMalformedProfile);
  swapper.Next<uint32_t>();
  const auto type = swapper.Next<uint32_t>();
  if (type == kCMGammaTypeFormula) {
    return swapper.Several<CMFixed>(sizeof CMGammaRecord::body / sizeof(CMFixed));
  }

  Require(type == kCMGammaTypeTable, kCMMalformedProfile);
  // In 64 bits, since 65535 times 65535 would overflow an int.
  const uint64_t channels = swapper.Next<uint16_t>();
  const uint64_t entries = channels * swapper.Next<uint16_t>();
  const auto entrySize = swapper.Next<uint16_t>();
  // Bytes need no turning, but the walk over them throws if the tag ends early.
  if (entrySize == sizeof(uint8_t)) return swapper.Several<uint8_t>(entries);
  Require(entrySize == sizeof(uint16_t), kCMMalformedProfile);
  swapper.Several<uint16_t>(entries);
}

Bytes GetVCGTTag(CMProfileRef profile, icTagSignature signature) {
  Bytes tag = ReadTag(profile, signature);
  SwapVCGTTag(tag, false);
  return tag;
}

void SetVCGTTag(CMProfileRef profile, icTagSignature signature, Bytes tag) {
  SwapVCGTTag(tag, true);
  WriteTag(profile, signature, tag);
}

}  // namespace lumivane
