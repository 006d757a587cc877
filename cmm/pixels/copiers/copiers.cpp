/*
 * Moves alpha or colour samples from one bitmap to another without going through the codecs. A
 * maker checks whether two layouts suit a direct copy, answering null if not, and picks the
 * cheapest functor that does the job: whole pixels, a fixed number of bytes, single samples with
 * conversion, or float planes. The functor is built into a copier that walks one cursor over each
 * bitmap. The cursors keep their place between calls, so successive calls must cover the pixels in
 * order.
 */
#include "cmm/pixels/copiers/copiers.h"

#include <concepts>
#include <cstring>

#include "cmm/pixels/layouts/float_layout.h"
#include "cmm/pixels/layouts/pixel_cursor.h"
#include "cmm/pixels/layouts/space_codes.h"
#include "platform/base/bytes.h"

namespace lumivane::cmm {
namespace {

// Walks two stores in step. `Move` copies one pixel from a position in one to a position in the
// other; given a count as well, if it takes one, it copies so many pixels of a row.
template <class Move>
class CopierTemplate final : public CMMCopier {
 public:
  // Takes both kinds of bitmap, fixed-point and float. Positions are byte offsets for the first
  // and indices into a plane for the second, so the functor has to match the bitmap.
  template <class Bitmap>
  CopierTemplate(const Move& move, const Bitmap& destination, const Bitmap& source)
      : move_(move), to_(destination), from_(source) {}

  void Copy(uint32_t pixels) override {
    while (pixels != 0) {
      // Limits the stretch to what is left of the row on both sides, as a position may be stepped
      // on only within a row. Where rows give ten pixels at a time, a first call for 25 moves 10,
      // 10 and 5, and the next call starts at the sixth pixel of the third row.
      const uint32_t inRow = to_.InRow(from_.InRow(pixels));
      CopyInRow(to_.Position(), from_.Position(), inRow);
      to_.Advance(inRow);
      from_.Advance(inRow);
      pixels -= inRow;
    }
  }

 private:
  void CopyInRow(ptrdiff_t to, ptrdiff_t from, uint32_t pixels) const {
    // A functor that takes a count gets the whole stretch in one call and the steps go unused, so
    // its pixels must lie next to each other in memory.
    if constexpr (std::invocable<Move, ptrdiff_t, ptrdiff_t, uint32_t>) {
      move_(to, from, pixels);
    } else {
      // Locals, which no store of a byte can alias.
      const Move move = move_;
      const ptrdiff_t toStep = to_.Step();
      const ptrdiff_t fromStep = from_.Step();
#pragma GCC unroll 4
      for (; pixels != 0; --pixels, to += toStep, from += fromStep) move(to, from);
    }
  }

  Move move_;
  PixelCursor to_;
  PixelCursor from_;
};

// The colour samples or the alpha samples of a bitmap.
struct Samples {
  // `offset` is in bytes, from the start of a pixel to the first sample of the group. `swapped`
  // stays false for 8-bit samples, so that two 8-bit bitmaps compare as equal whatever their byte
  // order flags say.
  Samples(const CMBitmap& bitmap, int32_t offset)
      : first(static_cast<uint8_t*>(bitmap.image) + offset),
        wide(CMMGetChannelTypeFromSpace(bitmap.space) == SampleType::k16),
        swapped(wide && CMMGetByteSwappingFlag(bitmap.space)) {}

  // The sample comes back in host byte order. `channel` counts in the order of storage, so
  // reversed layouts are not put right here.
  uint32_t Read(ptrdiff_t at, uint32_t channel) const {
    if (!wide) return first[at + channel];
    const auto sample = Load<uint16_t>(first + at + channel * sizeof(uint16_t));
    return swapped ? SwapBytes(sample) : sample;
  }

  void Write(ptrdiff_t at, uint32_t channel, uint16_t sample) const {
    if (wide) {
      Store(first + at + channel * sizeof sample, swapped ? SwapBytes(sample) : sample);
    } else {
      first[at + channel] = static_cast<uint8_t>(sample);
    }
  }

  uint8_t* first;
  bool wide;  // 16 bits, not 8
  bool swapped;
};

template <size_t Size>
struct MoveBytes {
  void operator()(ptrdiff_t toAt, ptrdiff_t fromAt) const {
    std::memmove(to + toAt, from + fromAt, Size);
  }

  uint8_t* to;
  const uint8_t* from;
};

// Starts from the pixel itself and not from a sample in it, so colours and alpha travel together.
// Source and destination may be the same memory, which memmove allows.
struct MoveWholePixels {
  void operator()(ptrdiff_t toAt, ptrdiff_t fromAt, uint32_t pixels) const {
    std::memmove(to + toAt, from + fromAt, pixels * pixelBytes);
  }

  uint8_t* to;
  const uint8_t* from;
  size_t pixelBytes;
};

// A 16-bit sample is `Factor` times the 8-bit one.
constexpr uint32_t kFullRangeFactor = 257;
constexpr uint32_t kLabFactor = 256;  // keeps neutral a* and b* at the middle of the range

// Scales between widths. With 257, 8-bit 255 becomes 65535 and 128 becomes 32896; with 256, 128
// becomes 32768. The way back rounds down: 65534 / 257 gives 254. Samples of equal width that
// differ in byte order keep their value, and are swapped by Read and Write.
template <uint32_t Factor>
struct MoveSamples {
  void operator()(ptrdiff_t toAt, ptrdiff_t fromAt) const {
    for (uint32_t channel = 0; channel < channels; ++channel) {
      uint32_t sample = from.Read(fromAt, channel);
      if (from.wide != to.wide) sample = to.wide ? sample * Factor : sample / Factor;
      to.Write(toAt, channel, sample);
    }
  }

  Samples to;
  Samples from;
  uint32_t channels;
};

// Borrows the arrays of plane pointers and looks them up again for each pixel, so they must stay
// in place while the copier is in use.
struct MovePlanes {
  void operator()(ptrdiff_t toAt, ptrdiff_t fromAt) const {
    for (uint32_t plane = 0; plane < planes; ++plane) to[plane][toAt] = from[plane][fromAt];
  }

  float* const* to;
  float* const* from;
  uint32_t planes;
};

// Lives just for the making of one copier. It holds references to the bitmaps, while the copier
// gets its own functor and cursors.
template <class Bitmap>
struct CopierBuilder {
  template <class Move>
  CMMCopier* Make(const Move& move) const {
    return storage.Make<CopierTemplate<Move>>(move, destination, source);
  }

  // A copy whose size the compiler knows is an instruction or two.
  template <size_t Size = sizeof(uint64_t)>
  CMMCopier* ForBytes(const Samples& to, const Samples& from, size_t size) const {
    // Counts down from 8 until `Size` equals `size`: for 6 it tries 8, then 7, then settles on 6.
    // `size` must be 1 to 8, such as four 16-bit samples. The test at compile time ends the
    // recursion at 1.
    if constexpr (Size > 1) {
      if (size < Size) return ForBytes<Size - 1>(to, from, size);
    }
    return Make(MoveBytes<Size>{to.first, from.first});
  }

  CMMCopier* ForSamples(const Samples& to, const Samples& from, uint32_t channels, bool lab) const {
    // Equal width and byte order mean that the stored bytes are already right, so no sample has to
    // be decoded.
    if (to.wide == from.wide && to.swapped == from.swapped) {
      return ForBytes(to, from, channels * (from.wide ? sizeof(uint16_t) : sizeof(uint8_t)));
    }
    if (lab) return Make(MoveSamples<kLabFactor>{to, from, channels});
    return Make(MoveSamples<kFullRangeFactor>{to, from, channels});
  }

  CopierStorage& storage;
  const Bitmap& destination;
  const Bitmap& source;
};

// Samples that fill whole bytes or words can be addressed one by one; packed fields cannot.
bool HasWholeSamples(const CMBitmap& bitmap) {
  const SampleType type = CMMGetChannelTypeFromSpace(bitmap.space);
  return type == SampleType::k8 || type == SampleType::k16;
}

bool HasPlainBytes(const CMBitmap& bitmap) {
  return CMMGetPrecisionFromSpace(bitmap.space) == kPrecision8Bits;
}

// Whether both have one layout, and no bytes in a pixel beyond those of the layout.
bool HaveSameTightPixels(const CMBitmap& first, const CMBitmap& second) {
  // Sizes are in bits. Spare bytes in a pixel belong to the caller, and a copy of whole pixels
  // would overwrite them.
  const int32_t size = CMMGetPixelSizeFromSpace(first.space);
  return first.space == second.space && first.pixelSize == size && second.pixelSize == size;
}

}  // namespace

bool CMMAlphaCopierMaker::HasAlphaChannel(const CMBitmap& bitmap) {
  return CMMGetAlphaSizeFromSpace(bitmap.space) != 0;
}

CMMAlphaCopier* CMMAlphaCopierMaker::MakeAlphaCopier(const CMBitmap& destination,
                                                     const CMBitmap& source) {
  if (!HasAlphaChannel(destination) || !HasAlphaChannel(source)) return nullptr;
  const CopierBuilder<CMBitmap> builder{storage_, destination, source};
  // Much faster than picking the alpha out. The colours that come along are written over by the
  // decoder, or are those that the data copier has put there.
  if (HaveSameTightPixels(destination, source)) {
    return builder.Make(MoveWholePixels{static_cast<uint8_t*>(destination.image),
                                        static_cast<const uint8_t*>(source.image),
                                        static_cast<size_t>(source.pixelSize / kBitsPerByte)});
  }
  const Samples to(destination, CMMAlphaByteOffset(destination.space));
  const Samples from(source, CMMAlphaByteOffset(source.space));
  // Alpha is a single sample and takes the full-range factor even beside Lab colours, so that
  // opaque 255 becomes 65535.
  return builder.ForSamples(to, from, 1, false);
}

CMMFloatAlphaCopier* CMMAlphaCopierMaker::MakeFloatAlphaCopier(const CMFloatBitmap& destination,
                                                               const CMFloatBitmap& source) {
  if (!HasAlphaPlane(destination) || !HasAlphaPlane(source)) return nullptr;
  // The alpha plane comes right after the colour planes.
  const MovePlanes move{destination.buffers + ColorPlanes(destination),
                        source.buffers + ColorPlanes(source), 1};
  return CopierBuilder<CMFloatBitmap>{storage_, destination, source}.Make(move);
}

bool CMMDataCopierMaker::CanCopy(const CMMConvNode* chain, const CMBitmap& destination,
                                 const CMBitmap& source) {
  if (chain != nullptr || !HasWholeSamples(source) || !HasWholeSamples(destination)) return false;
  // The codecs move such samples unchanged as well, and can do so in place.
  if (source.image == destination.image && HasPlainBytes(source) && HasPlainBytes(destination))
    return false;
  // Samples are copied in the order in which they are stored, so layouts that differ in these bits
  // or in their number of channels are left to the codecs.
  return (source.space & kLayoutVariants) == (destination.space & kLayoutVariants) &&
         CMMGetChannelCountFromSpace(source.space) ==
             CMMGetChannelCountFromSpace(destination.space);
}

CMMDataCopier* CMMDataCopierMaker::MakeDataCopier(const CMMConvNode* chain,
                                                  const CMBitmap& destination,
                                                  const CMBitmap& source) {
  if (!CanCopy(chain, destination, source)) return nullptr;
  const Samples to(destination, CMMColorByteOffset(destination.space));
  const Samples from(source, CMMColorByteOffset(source.space));
  const bool lab = (source.space & kCMModelMask) == kCMModelLab;
  return CopierBuilder<CMBitmap>{storage_, destination, source}.ForSamples(
      to, from, CMMGetChannelCountFromSpace(source.space), lab);
}

CMMFloatDataCopier* CMMDataCopierMaker::MakeFloatDataCopier(const CMMConvNode* chain,
                                                            const CMFloatBitmap& destination,
                                                            const CMFloatBitmap& source) {
  // Planes are copied without arithmetic, so colours multiplied by alpha cannot become plain ones
  // here, or the reverse.
  if (chain != nullptr || ColorPlanes(source) != ColorPlanes(destination) ||
      IsPremultiplied(source) != IsPremultiplied(destination)) {
    return nullptr;
  }
  const MovePlanes move{destination.buffers, source.buffers, ColorPlanes(source)};
  return CopierBuilder<CMFloatBitmap>{storage_, destination, source}.Make(move);
}

}  // namespace lumivane::cmm
