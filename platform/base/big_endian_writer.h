// Builds tags and other stored records.
#pragma once

#include <ranges>
#include <string_view>
#include <utility>

#include "lumivane/icc.h"
#include "platform/base/bytes.h"
#include "platform/base/numeric.h"

namespace lumivane {

class BigEndianWriter {
 public:
  size_t Size() const { return bytes_.size(); }
  ByteView View() const { return bytes_; }
  Bytes Finish() { return std::exchange(bytes_, {}); }
  void Reserve(size_t size) { bytes_.reserve(size); }

  template <std::integral T>
  BigEndianWriter& Write(T value) {
    StoreBigEndian(Grow(sizeof value), value);
    return *this;
  }
  BigEndianWriter& U8(uint8_t value) { return Write(value); }
  BigEndianWriter& U16(uint16_t value) { return Write(value); }
  BigEndianWriter& U32(uint32_t value) { return Write(value); }
  BigEndianWriter& I32(int32_t value) { return Write(value); }
  BigEndianWriter& Fixed(double value) { return I32(DoubleToFixed(value)); }
  BigEndianWriter& XYZ(const icXYZNumber& xyz) { return I32(xyz.X).I32(xyz.Y).I32(xyz.Z); }

  // The eight bytes that begin a tag: its type, and a reserved word.
  BigEndianWriter& TagType(CMFourCC type) { return U32(type).U32(0); }

  // Each item in its own width: bytes, characters, UTF-16 units, samples.
  template <std::ranges::sized_range Items>
  BigEndianWriter& Array(const Items& items) {
    constexpr size_t kItemSize = sizeof(std::ranges::range_value_t<Items>);
    uint8_t* next = Grow(std::ranges::size(items) * kItemSize);
    for (const auto item : items) StoreBigEndian(std::exchange(next, next + kItemSize), item);
    return *this;
  }

  // The text and a NUL.
  BigEndianWriter& Text(std::string_view text) { return Array(text).U8(0); }

  BigEndianWriter& Zeros(size_t count) {
    Grow(count);
    return *this;
  }
  BigEndianWriter& Align(size_t multiple) { return Zeros(RoundUp(Size(), multiple) - Size()); }

  // Replaces a word written earlier, for an offset or size that was not known then.
  void Patch(size_t position, uint32_t value) {
    StoreBigEndian(std::span(bytes_).subspan(position, sizeof value).data(), value);
  }

 private:
  uint8_t* Grow(size_t count) {
    bytes_.resize(bytes_.size() + count);
    return bytes_.data() + (bytes_.size() - count);
  }

  Bytes bytes_;
};

}  // namespace lumivane
