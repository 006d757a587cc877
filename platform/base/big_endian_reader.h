// The one way to read bytes that come from outside.
#pragma once

#include <algorithm>

#include "lumivane/icc.h"
#include "platform/base/bytes.h"
#include "platform/base/numeric.h"
#include "platform/base/status.h"

namespace lumivane {

// Reads forwards through borrowed bytes. Anything that reaches past their end throws `failure`
// before it allocates. Counts and offsets have 64 bits, so callers may add and multiply 32-bit
// ones.
class BigEndianReader {
 public:
  explicit BigEndianReader(ByteView bytes, CMStatus failure = kCMMalformedProfile)
      : bytes_(bytes), failure_(failure) {}

  size_t Size() const { return bytes_.size(); }
  size_t Position() const { return position_; }
  size_t Remaining() const { return bytes_.size() - position_; }

  void Seek(uint64_t position) {
    Require(position <= bytes_.size(), failure_);
    position_ = position;
  }
  void Skip(uint64_t count) { Take(count); }

  // Skips padding, which the last element may lack.
  void Align(size_t multiple) {
    position_ = std::min<uint64_t>(RoundUp(position_, multiple), Size());
  }

  // The next `count` items of `itemSize` bytes, as they are stored.
  ByteView Take(uint64_t count, size_t itemSize = 1) {
    uint64_t size = 0;
    Require(!__builtin_mul_overflow(count, itemSize, &size) && size <= Remaining(), failure_);
    const ByteView taken = bytes_.subspan(position_, size);
    position_ += size;
    return taken;
  }

  // A reader of its own for the bytes from `offset` on, wherever this one stands.
  BigEndianReader From(uint64_t offset) const {
    Require(offset <= Size(), failure_);
    return BigEndianReader(bytes_.subspan(offset), failure_);
  }

  template <std::integral T>
  T Read() {
    return LoadBigEndian<T>(Take(sizeof(T)).data());
  }
  uint8_t U8() { return Read<uint8_t>(); }
  uint16_t U16() { return Read<uint16_t>(); }
  uint32_t U32() { return Read<uint32_t>(); }
  int32_t I32() { return Read<int32_t>(); }
  double Fixed() { return FixedToDouble(I32()); }
  icXYZNumber XYZ() { return {I32(), I32(), I32()}; }

  void Expect(uint32_t word) { Require(U32() == word, failure_); }

  // The eight bytes that begin a tag: its type, and a reserved word.
  void ExpectTagType(CMFourCC type) {
    Expect(type);
    Skip(sizeof(uint32_t));
  }

  // Fills `items` in host byte order.
  template <std::integral T>
  void ReadInto(std::span<T> items) {
    const uint8_t* stored = Take(items.size(), sizeof(T)).data();
    for (size_t i = 0; i < items.size(); ++i) items[i] = LoadBigEndian<T>(stored + i * sizeof(T));
  }

  template <std::integral T>
  std::vector<T> Array(uint64_t count) {
    BigEndianReader stored(Take(count, sizeof(T)));
    std::vector<T> items(count);
    stored.ReadInto<T>(items);
    return items;
  }

 private:
  ByteView bytes_;
  size_t position_ = 0;
  CMStatus failure_;
};

}  // namespace lumivane
