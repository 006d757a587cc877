// Pixels that are one word: three packed fields, or the index of a named colour. Positions are in
// bytes.
#pragma once

#include "cmm/pixels/codecs/sample_data.h"

namespace lumivane::cmm {

// Channel 0 is the highest field, or the lowest when reversed. Spare bits are written as 0.
template <class Word, int OuterBits, int MiddleBits>
class PackedData : public WholePixelData<3> {
 public:
  template <class Buffer>
  static constexpr bool kServes = kScalesTo<MiddleBits, Buffer>;

  PackedData(uint8_t* words, CMPixelLayout space)
      : words_(words),
        firstShift_(CMMGetReversePackingFlag(space) ? 0 : kHighShift),
        swapped_(CMMGetByteSwappingFlag(space)) {}

  Word Read(ptrdiff_t at) const { return Load<Word>(words_ + at); }

  template <class Buffer>
  void Expand(Word pixel, int32_t* entry) const {
    const uint32_t word = Ordered(pixel);
    entry[0] = ExpandField<OuterBits, Buffer>(word, firstShift_);
    entry[1] = ExpandField<MiddleBits, Buffer>(word, OuterBits);
    entry[2] = ExpandField<OuterBits, Buffer>(word, kHighShift - firstShift_);
  }

  template <class Buffer>
  Word Reduce(const int32_t* entry) const {
    return Ordered(ToSample<OuterBits, Buffer>(entry[0]) << firstShift_ |
                   ToSample<MiddleBits, Buffer>(entry[1]) << OuterBits |
                   ToSample<OuterBits, Buffer>(entry[2]) << (kHighShift - firstShift_));
  }

  void Write(ptrdiff_t at, Word color) const { Store(words_ + at, color); }

 private:
  static constexpr int kHighShift = OuterBits + MiddleBits;

  template <int Bits, class Buffer>
  static int32_t ExpandField(uint32_t word, int shift) {
    return ToChannel<Bits, Buffer>(word >> shift & kLargestSample<Bits>);
  }
  Word Ordered(Word word) const { return swapped_ ? SwapBytes(word) : word; }

  uint8_t* words_;
  int firstShift_;
  bool swapped_;
};

using CMM555BitData = PackedData<uint16_t, 5, 5>;
using CMM565BitData = PackedData<uint16_t, 5, 6>;
using CMM10Bit3ChanData = PackedData<uint32_t, 10, 10>;

// An index is no sample: it is not scaled, and is in host byte order whatever the layout says.
class CMM32Bit1ChanData : public WholePixelData<1> {
 public:
  template <class Buffer>
  static constexpr bool kServes = std::same_as<Buffer, CMMMaxBits>;

  explicit CMM32Bit1ChanData(uint8_t* words) : words_(words) {}

  int32_t Read(ptrdiff_t at) const { return Load<int32_t>(words_ + at); }
  template <class Buffer>
  static void Expand(int32_t pixel, int32_t* entry) {
    *entry = pixel;
  }
  template <class Buffer>
  static int32_t Reduce(const int32_t* entry) {
    return *entry;
  }
  void Write(ptrdiff_t at, int32_t color) const { Store(words_ + at, color); }

 private:
  uint8_t* words_;
};

}  // namespace lumivane::cmm
