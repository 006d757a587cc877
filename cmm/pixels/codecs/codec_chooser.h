// Which `Data` class serves which store. Encoders and decoders are chosen alike, so both makers
// are this one class.
#pragma once

#include "cmm/pixels/codecs/float_data.h"
#include "cmm/pixels/codecs/four_byte_data.h"
#include "cmm/pixels/codecs/makers.h"
#include "cmm/pixels/codecs/premultiplied_data.h"
#include "cmm/pixels/codecs/run_length.h"
#include "cmm/pixels/codecs/sample_data.h"
#include "cmm/pixels/codecs/word_data.h"

namespace lumivane::cmm {

// Whether so many 8-bit samples are, as they lie, the first word of an entry in the 8-bit buffer.
constexpr bool FitsOneWord(uint32_t channels, bool reversed) {
  // One sample reads the same in either order, so reversal matters from two channels on.
  return channels == 1 || (channels <= sizeof(CMM8Bits::Word) && !reversed);
}

// The checks and the trace line that come before the choice; `maker` is the name in that line.
bool AdmitBitmap(const CMBitmap& bitmap, CMMRuntimeInfo* runtime, CMMColorSpaceType space,
                 const char* maker);
bool AdmitBitmap(const CMFloatBitmap& bitmap, CMMColorSpaceType space, const char* maker);

// The layout of the first bytes of a CMColor in that space, or 0 when it has none.
CMPixelLayout ColorListLayout(CMMColorSpaceType space);

// The members of the family that have names of their own.
using CMM8Bit1ChanNoConvEncoder = CMMEncoderTemplate<CMM8BitNoConvData<1>, CMM8Bits>;
using CMM8Bit3ChanNoConvEncoder = CMMEncoderTemplate<CMM8BitNoConvData<3>, CMM8Bits>;
using CMM8Bit4ChanNoConvEncoder = CMMEncoderTemplate<CMM8BitNoConvData<4>, CMM8Bits>;
using CMM8Bit1ChanNoConvDecoder = CMMDecoderTemplate<CMM8BitNoConvData<1>, CMM8Bits>;
using CMM8Bit3ChanNoConvDecoder = CMMDecoderTemplate<CMM8BitNoConvData<3>, CMM8Bits>;
using CMM8Bit4ChanNoConvDecoder = CMMDecoderTemplate<CMM8BitNoConvData<4>, CMM8Bits>;
template <class Buffer>
using CMM8Bit1ChanEncoder = CMMEncoderTemplate<CMM8Bit1ChanData, Buffer>;
template <class Buffer>
using CMM8Bit3ChanEncoder = CMMEncoderTemplate<CMM8Bit3ChanData, Buffer>;
template <class Buffer>
using CMM8Bit3ChanDecoder = CMMDecoderTemplate<CMM8Bit3ChanData, Buffer>;
template <class Buffer>
using CMM8Bit4ChanEncoder = CMMEncoderTemplate<CMM8Bit4ChanData, Buffer>;
template <class Buffer>
using CMM8Bit4ChanDecoder = CMMDecoderTemplate<CMM8Bit4ChanData, Buffer>;
using CMM16Bit1ChanEncoder = CMMEncoderTemplate<CMM16Bit1ChanData, CMMMaxBits>;
using CMM16Bit3ChanEncoder = CMMEncoderTemplate<CMM16Bit3ChanData, CMMMaxBits>;
using CMM16Bit4ChanEncoder = CMMEncoderTemplate<CMM16Bit4ChanData, CMMMaxBits>;
using CMM16Bit1ChanDecoder = CMMDecoderTemplate<CMM16Bit1ChanData, CMMMaxBits>;
using CMM16Bit3ChanDecoder = CMMDecoderTemplate<CMM16Bit3ChanData, CMMMaxBits>;
using CMM16Bit4ChanDecoder = CMMDecoderTemplate<CMM16Bit4ChanData, CMMMaxBits>;
using CMMFloatBitNChanEncoder = CMMEncoderTemplate<CMMFloatBitNChanData, CMMFloatBits>;
using CMMFloatBitNChanDecoder = CMMDecoderTemplate<CMMFloatBitNChanData, CMMFloatBits>;

// Turns a layout known at run time into one codec type. Interface and Loop fix whether that is an
// encoder or a decoder, and Buffer the precision. ForPixels records the image and layout, then the
// helpers turn one property after another into template arguments: sample type, byte order,
// channel count, sample order. The paths meet in Make, which has the last word on whether the
// buffer is served; float planes and the packed formats go there directly.
template <template <class> class Interface, template <class, class> class Loop, class Buffer>
class CodecChooser {
 public:
  using Codec = Interface<Buffer>;

  CodecChooser(CodecStorage& storage, const PixelCursor& cursor, uint32_t entryStride)
      : storage_(storage), cursor_(cursor), entryStride_(entryStride) {}

  // Null means that no codec serves this pair of layout and buffer, or that the entries are too
  // short.
  Codec* ForPixels(void* image, CMPixelLayout space) {
    image_ = static_cast<uint8_t*>(image);
    space_ = space;
    switch (CMMGetChannelTypeFromSpace(space)) {
      case SampleType::k8:
        return ForBytes();
      case SampleType::k16:
        // Byte order becomes a template argument, so the loop over pixels need not test it for
        // each sample.
        return CMMGetByteSwappingFlag(space) ? ForWideSamples<true>() : ForWideSamples<false>();
      case SampleType::k555:
        return Make(CMM555BitData(image_, space));
      case SampleType::k565:
        return Make(CMM565BitData(image_, space));
      case SampleType::k10:
        return Make(CMM10Bit3ChanData(image_, space));
      case SampleType::k32:
        return Make(CMM32Bit1ChanData(image_));
    }
    return nullptr;
  }

  Codec* ForColors(CMColor* colors, CMMColorSpaceType space) {
    const CMPixelLayout layout = ColorListLayout(space);
    // Zero marks a space without a list layout; it must not reach ForPixels, which would read it
    // as a real layout.
    return layout == 0 ? nullptr : ForPixels(colors, layout);
  }

  template <class Data>
  Codec* Make(const Data& data) {
    // Drops the body at compile time for a pair that is not served, so Loop is not instantiated
    // with a Data class that cannot handle Buffer.
    if constexpr (Data::template kServes<Buffer>) {
      // Strictly less, so an entry keeps at least one word beyond its channels: four channels need
      // a stride of 5, and a stride of 4 gives null.
      if (data.Channels() < entryStride_) {
        // The codec is built in the maker's storage and outlives this chooser, which may be a
        // temporary.
        return storage_.Make<Loop<Data, Buffer>>(data, cursor_, entryStride_);
      }
    }
    return nullptr;
  }

 private:
  Codec* ForBytes() {
    switch (CMMGetChannelCountFromSpace(space_)) {
      case 1:
        return ForSamples<uint8_t, 1>();
      case 3:
        return ForSamples<uint8_t, 3>();
      case 4:
        return ForSamples<uint8_t, 4>();
      case 5:
        return ForSamples<uint8_t, 5>();
      case 6:
        return ForSamples<uint8_t, 6>();
      case 7:
        return ForSamples<uint8_t, 7>();
      default:
        return ForSamples<uint8_t, 8>();
    }
  }

  template <bool Swapped>
  Codec* ForWideSamples() {
    switch (CMMGetChannelCountFromSpace(space_)) {
      case 1:
        return ForSamples<uint16_t, 1, Swapped>();
      case 3:
        return ForSamples<uint16_t, 3, Swapped>();
      default:
        return ForSamples<uint16_t, 4, Swapped>();
    }
  }

  template <class Sample, uint32_t Count, bool Swapped = false>
  Codec* ForSamples() {
    // Reversing one sample changes nothing, so no reversed type is made for it.
    if constexpr (Count > 1) {
      if (CMMGetReversePackingFlag(space_)) return InOrder<Sample, Count, true, Swapped>();
    }
    return InOrder<Sample, Count, false, Swapped>();
  }

  template <class Sample, uint32_t Count, bool Reversed, bool Swapped>
  Codec* InOrder() {
    uint8_t* samples = image_ + CMMColorByteOffset(space_);
    // Only gray and three-channel layouts take notice of the premultiplied bit.
    if constexpr (Count <= 3) {
      // The limit of three also suits PremultipliedData, which packs the samples and alpha into a
      // uint64_t: three 16-bit samples and alpha take 4 * 16 = 64 bits, while a fourth sample
      // would need 80.
      if (CMMGetPmulAlphaFlag(space_)) {
        // Without an alpha sample there would be nothing for CMMAlphaByteOffset to locate.
        Require(CMMGetAlphaSizeFromSpace(space_) != 0, kCMUnsupportedLayout);
        const uint8_t* alpha = image_ + CMMAlphaByteOffset(space_);
        return Make(PremultipliedData<Sample, Count, Reversed, Swapped>(samples, alpha));
      }
    }
    if constexpr (std::same_as<Sample, uint16_t>) {
      return Make(CMM16BitNChanData<Count, Reversed, Swapped>(samples));
    } else if constexpr (std::same_as<Buffer, CMM8Bits> && FitsOneWord(Count, Reversed)) {
      return Make(CMM8BitNoConvData<Count>(samples));
    } else if constexpr (std::same_as<Buffer, CMMMinBits> && Count == 4 && !Reversed) {
      // CMM8Bit4ChanData converts four samples at once but serves only CMMMinBits, so Make would
      // answer null if it were picked for another buffer.
      return Make(CMM8Bit4ChanData(samples));
    } else {
      // Takes what is left, such as reversed four-channel pixels.
      return Make(CMM8BitNChanData<Count, Reversed>(samples));
    }
  }

  CodecStorage& storage_;
  PixelCursor cursor_;
  uint32_t entryStride_;
  // Set by ForPixels before the helpers read it, like space_; Make alone needs neither.
  uint8_t* image_ = nullptr;
  CMPixelLayout space_ = 0;
};

}  // namespace lumivane::cmm
