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
// The loops that store work on local copies of the members. A store of a byte may alias anything,
// and would otherwise make the compiler load them again for every pixel.
#pragma once

#include <algorithm>
#include <concepts>
#include <limits>
#include <utility>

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

  // Takes stretches of differing and of repeated pixels in turn, each in a tight loop of its own.
  [[gnu::flatten]] Chunk DoEncode(Buffer& buffer) override {
    const auto capacity = static_cast<uint32_t>(kChunkWords / Stride());
    const uint32_t offered = std::min(cursor_.Left(), kLongestRun);

    Chunk chunk = {};
    Pixel previous = {};
    while (chunk.pixels != offered && chunk.entries != capacity) {
      const uint32_t inRow = cursor_.InRow(offered - chunk.pixels);
      Word* next = buffer.words + chunk.entries * Stride();
      ptrdiff_t at = cursor_.Position();

      const uint32_t repeats = chunk.entries == 0 ? 0 : LengthenRun(next[-1], at, previous, inRow);
      const uint32_t room = std::min(inRow - repeats, capacity - chunk.entries);
      const uint32_t opened = room == 0 ? 0 : OpenEntries(next, at, previous, room);

      chunk.entries += opened;
      chunk.pixels += repeats + opened;
      cursor_.Advance(repeats + opened);
    }
    return chunk;
  }

 private:
  using Word = typename Buffer::Word;
  using Pixel = decltype(std::declval<Data>().Read(0));

  // A float cannot count further one by one.
  static constexpr uint32_t kLongestRun =
      std::floating_point<Word> ? 1U << std::numeric_limits<float>::digits : UINT32_MAX;

  size_t Stride() const { return StrideIn<Buffer>(this->EntryStride()); }

  // Passes over up to `most` pixels that equal `previous`, and answers how many.
  uint32_t LengthenRun(Word& run, ptrdiff_t& at, Pixel previous, uint32_t most) const {
    uint32_t count = 0;
    for (; count != most && data_.Same(data_.Read(at), previous); at += cursor_.Step()) ++count;
    run = static_cast<Word>(static_cast<uint32_t>(run) + count);
    return count;
  }

  // Gives an entry each to one or up to `most` pixels, stopping at a repeat, and answers how many.
  uint32_t OpenEntries(Word* entry, ptrdiff_t at, Pixel& previous, uint32_t most) const {
    const Data data = data_;
    const ptrdiff_t step = cursor_.Step();
    const size_t stride = Stride();

    const auto open = [&](Pixel pixel) {
      data.template Expand<Buffer>(pixel, entry);
      entry += stride;
      entry[-1] = 1;
      previous = pixel;
    };
    open(data.Read(at));
    uint32_t left = most - 1;
#pragma GCC unroll 4
    for (; left != 0; --left) {
      at += step;
      const Pixel pixel = data.Read(at);
      if (data.Same(pixel, previous)) break;
      open(pixel);
    }
    return most - left;
  }

  Data data_;
  PixelCursor cursor_;
};

template <class Data, class Buffer>
class CMMDecoderTemplate final : public CMMDataDecoder<Buffer> {
 public:
  CMMDecoderTemplate(const Data& data, const PixelCursor& cursor, uint32_t entryStride)
      : data_(data), cursor_(cursor), entryStride_(entryStride) {}

  [[gnu::flatten]] void DoDecode(const Buffer& buffer, Chunk chunk) override {
    Reading reading{.entry = buffer.words};
    for (uint32_t left = chunk.pixels; left != 0;) {
      const uint32_t inRow = cursor_.InRow(left);
      if (chunk.entries == chunk.pixels) {
        reading.entry = WriteSingles(reading.entry, inRow);
      } else {
        reading = WriteRuns(reading, inRow);
      }
      cursor_.Advance(inRow);
      left -= inRow;
    }
  }

 private:
  using Word = typename Buffer::Word;
  using Color = decltype(std::declval<Data>().template Reduce<Buffer>(nullptr));

  // Where in the buffer the next pixel comes from.
  struct Reading {
    const Word* entry;  // the first that has not been begun
    Color color = {};
    uint32_t run = 0;  // pixels that are still to get `color`
  };

  // For a chunk without a run, whose counts need not be read. Answers the next entry.
  const Word* WriteSingles(const Word* entry, uint32_t pixels) const {
    const Data data = data_;
    const ptrdiff_t step = cursor_.Step();
    const size_t stride = StrideIn<Buffer>(entryStride_);
#pragma GCC unroll 2
    for (ptrdiff_t at = cursor_.Position(); pixels != 0; --pixels, at += step, entry += stride) {
      data.Write(at, data.template Reduce<Buffer>(entry));
    }
    return entry;
  }

  Reading WriteRuns(Reading reading, uint32_t pixels) const {
    const Data data = data_;
    const ptrdiff_t step = cursor_.Step();
    const size_t stride = StrideIn<Buffer>(entryStride_);
    for (ptrdiff_t at = cursor_.Position(); pixels != 0; --pixels, --reading.run, at += step) {
      if (reading.run == 0) {
        reading.color = data.template Reduce<Buffer>(reading.entry);
        reading.entry += stride;
        reading.run = static_cast<uint32_t>(reading.entry[-1]);
      }
      data.Write(at, reading.color);
    }
    return reading;
  }

  Data data_;
  PixelCursor cursor_;
  uint32_t entryStride_;
};

}  // namespace lumivane::cmm
