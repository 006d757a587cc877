// The one encode loop and the one decode loop.
//
// All that differs between layouts is in a small `Data` class:
//
//   kServes<Buffer>          whether it works at that precision
//   Channels()               the words of an entry that it fills
//   Read(position)           a pixel as it is stored, or whatever else tells it from another
//   Same(pixel, pixel)
//   Expand<Buffer>(pixel, entry)
//   Reduce<Buffer>(entry)    a colour ready to be stored, made once for a whole run
//   Write(position, color)
//
// The loops work on local copies of the members. A store of a byte may alias anything, and would
// otherwise make the compiler load them again for every pixel.
#pragma once

#include <algorithm>
#include <concepts>
#include <limits>

#include "cmm/core/runtime/samples.h"
#include "cmm/pixels/codecs/codec.h"
#include "cmm/pixels/layouts/pixel_cursor.h"

namespace lumivane::cmm {

// A constant for the 8-bit buffer, whose loops have no time to spare.
template <class Buffer>
constexpr size_t StrideIn(uint32_t entryStride) {
  return std::same_as<Buffer, CMM8Bits> ? CMM8Bits::kStride : entryStride;
}

template <class Data, class Buffer>
class CMMEncoderTemplate final : public CMMDataEncoder<Buffer> {
 public:
  CMMEncoderTemplate(const Data& data, const PixelCursor& cursor, uint32_t entryStride)
      : CMMDataEncoder<Buffer>(cursor.Left(), entryStride), data_(data), cursor_(cursor) {}

  Chunk DoEncode(Buffer& buffer) override {
    const Data data = data_;
    const ptrdiff_t step = cursor_.Step();
    const size_t stride = StrideIn<Buffer>(this->EntryStride());
    const Word* const full = buffer.words + kChunkWords / stride * stride;
    const uint32_t offered = std::min(cursor_.Left(), kLongestRun);

    Word* entry = buffer.words;
    decltype(data.Read(0)) previous = {};
    uint32_t run = 0;
    uint32_t pixels = 0;
    while (pixels != offered && entry != full) {
      const uint32_t inRow = cursor_.InRow(offered - pixels);
      uint32_t left = inRow;
      for (ptrdiff_t at = cursor_.Position(); left != 0 && entry != full; --left, at += step) {
        const auto pixel = data.Read(at);
        if (data.Same(pixel, previous) && run != 0) {
          entry[-1] = static_cast<Word>(++run);
        } else {
          data.template Expand<Buffer>(pixel, entry);
          entry += stride;
          entry[-1] = static_cast<Word>(run = 1);
          previous = pixel;
        }
      }
      cursor_.Advance(inRow - left);
      pixels += inRow - left;
    }
    return {static_cast<uint32_t>((entry - buffer.words) / stride), pixels};
  }

 private:
  using Word = typename Buffer::Word;

  // A float cannot count further one by one.
  static constexpr uint32_t kLongestRun =
      std::floating_point<Word> ? 1U << std::numeric_limits<float>::digits : UINT32_MAX;

  Data data_;
  PixelCursor cursor_;
};

template <class Data, class Buffer>
class CMMDecoderTemplate final : public CMMDataDecoder<Buffer> {
 public:
  CMMDecoderTemplate(const Data& data, const PixelCursor& cursor, uint32_t entryStride)
      : data_(data), cursor_(cursor), entryStride_(entryStride) {}

  void DoDecode(const Buffer& buffer, Chunk chunk) override {
    const Data data = data_;
    const ptrdiff_t step = cursor_.Step();
    const size_t stride = StrideIn<Buffer>(entryStride_);

    const auto* entry = buffer.words;
    decltype(data.template Reduce<Buffer>(entry)) color = {};
    uint32_t run = 0;
    for (uint32_t pixels = chunk.pixels; pixels != 0;) {
      const uint32_t inRow = cursor_.InRow(pixels);
      ptrdiff_t at = cursor_.Position();
      for (uint32_t left = inRow; left != 0; --left, --run, at += step) {
        if (run == 0) {
          color = data.template Reduce<Buffer>(entry);
          entry += stride;
          run = static_cast<uint32_t>(entry[-1]);
        }
        data.Write(at, color);
      }
      cursor_.Advance(inRow);
      pixels -= inRow;
    }
  }

 private:
  Data data_;
  PixelCursor cursor_;
  uint32_t entryStride_;
};

}  // namespace lumivane::cmm
