// Pixels whose colour is a row of 8- or 16-bit samples. Positions are in bytes.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <limits>
#include <type_traits>

#include "cmm/pixels/codecs/scaling.h"
#include "cmm/pixels/layouts/space_codes.h"
#include "platform/base/bytes.h"

namespace lumivane::cmm {

template <size_t Size>
using WordOf = std::conditional_t<
    Size == 1, uint8_t,
    std::conditional_t<Size == 2, uint16_t, std::conditional_t<Size <= 4, uint32_t, uint64_t>>>;

// Up to eight bytes as one number, the first in its lowest bits. Whole words are moved where they
// fit, for a copy of three or six bytes would go through the stack.
template <size_t Size>
WordOf<Size> LoadBytes(const uint8_t* bytes) {
  constexpr size_t kHead = std::bit_floor(Size);
  const WordOf<Size> head = Load<WordOf<kHead>>(bytes);
  if constexpr (kHead == Size) {
    return head;
  } else {
    return head | WordOf<Size>{LoadBytes<Size - kHead>(bytes + kHead)} << (kHead * kBitsPerByte);
  }
}

template <size_t Size>
void StoreBytes(uint8_t* bytes, uint64_t value) {
  constexpr size_t kHead = std::bit_floor(Size);
  Store(bytes, static_cast<WordOf<kHead>>(value));
  if constexpr (kHead != Size)
    StoreBytes<Size - kHead>(bytes + kHead, value >> (kHead * kBitsPerByte));
}

// Calls `body` with 0 to Count - 1 in straight-line code, which keeps a pixel in registers.
template <uint32_t Count, class Body>
[[gnu::always_inline]] inline void Unrolled(Body body) {
#pragma GCC unroll 8
  for (uint32_t i = 0; i < Count; ++i) body(i);
}

// What the layouts have in common whose pixels are told apart as whole numbers.
template <uint32_t Count>
struct WholePixelData {
  static constexpr uint32_t Channels() { return Count; }
  static constexpr bool Same(uint64_t a, uint64_t b) { return a == b; }
};

// `Count` samples of up to eight bytes in all, which a register holds.
template <class Sample, uint32_t Count, bool Reversed, bool Swapped>
class SampleData : public WholePixelData<Count> {
 public:
  static constexpr int kBits = std::numeric_limits<Sample>::digits;
  template <class Buffer>
  static constexpr bool kServes = kScalesTo<kBits, Buffer>;

  using Pixel = WordOf<Count * sizeof(Sample)>;
  using Color = std::array<Sample, Count>;  // by channel, in host byte order

  // `samples` is the first colour sample of the first pixel.
  explicit SampleData(uint8_t* samples) : samples_(samples) {}

  Pixel Read(ptrdiff_t at) const { return LoadBytes<Count * sizeof(Sample)>(samples_ + at); }

  template <class Buffer>
  static void Expand(Pixel pixel, int32_t* entry) {
    Unrolled<Count>([&](uint32_t i) { entry[i] = ToChannel<kBits, Buffer>(SampleOf(pixel, i)); });
  }

  template <class Buffer>
  static Color Reduce(const int32_t* entry) {
    Color color;
    Unrolled<Count>([&](uint32_t i) { color[i] = ToSample<kBits, Buffer>(entry[i]); });
    return color;
  }

  void Write(ptrdiff_t at, const Color& color) const {
    Unrolled<Count>(
        [&](uint32_t i) { Store(samples_ + at + PlaceOf(i) * sizeof(Sample), Ordered(color[i])); });
  }

 protected:
  static constexpr uint32_t PlaceOf(uint32_t channel) {
    return Reversed ? Count - 1 - channel : channel;
  }
  // From stored to host byte order, or back.
  static constexpr Sample Ordered(Sample sample) { return Swapped ? SwapBytes(sample) : sample; }
  static constexpr Sample SampleOf(Pixel pixel, uint32_t channel) {
    return Ordered(static_cast<Sample>(pixel >> (PlaceOf(channel) * kBits)));
  }

 private:
  uint8_t* samples_;
};

template <uint32_t Count, bool Reversed>
using CMM8BitNChanData = SampleData<uint8_t, Count, Reversed, false>;
template <uint32_t Count, bool Reversed, bool Swapped>
using CMM16BitNChanData = SampleData<uint16_t, Count, Reversed, Swapped>;

// The members for samples in their natural order and in host byte order.
using CMM8Bit1ChanData = CMM8BitNChanData<1, false>;
using CMM8Bit3ChanData = CMM8BitNChanData<3, false>;
using CMM16Bit1ChanData = CMM16BitNChanData<1, false, false>;
using CMM16Bit3ChanData = CMM16BitNChanData<3, false, false>;
using CMM16Bit4ChanData = CMM16BitNChanData<4, false, false>;

// Up to four 8-bit samples in their natural order, which the 8-bit buffer takes as they are.
template <uint32_t Count>
class CMM8BitNoConvData : public WholePixelData<1> {
 public:
  template <class Buffer>
  static constexpr bool kServes = std::same_as<Buffer, CMM8Bits>;

  explicit CMM8BitNoConvData(uint8_t* samples) : samples_(samples) {}

  uint32_t Read(ptrdiff_t at) const { return LoadBytes<Count>(samples_ + at); }
  template <class Buffer>
  static void Expand(uint32_t pixel, uint32_t* entry) {
    *entry = pixel;
  }
  template <class Buffer>
  static uint32_t Reduce(const uint32_t* entry) {
    return *entry;
  }
  void Write(ptrdiff_t at, uint32_t color) const { StoreBytes<Count>(samples_ + at, color); }

 private:
  uint8_t* samples_;
};

}  // namespace lumivane::cmm
