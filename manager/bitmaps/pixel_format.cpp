/*
 * Translates single pixels between their stored form and a CMColor with a fixed channel order. The
 * constructor sorts the layout into a family once, and Unpack and Pack switch on that family to
 * handle raw samples. GetOnePixel then undoes reversal, leading alpha, premultiplication and
 * special encodings, in that order; SetOnePixel applies them in the opposite order before packing.
 * An object holds no state beyond its layout, so it can serve any number of pixels.
 */
#include "manager/bitmaps/pixel_format.h"

#include <algorithm>

#include "manager/bitmaps/layouts.h"
#include "platform/base/bytes.h"

namespace lumivane {
namespace {

constexpr uint32_t kFull = UINT16_MAX;
constexpr uint32_t kLabOffset = 0x8000;
// Tested as a pair through Has, so the premultiplied option has no effect on a layout without
// alpha.
constexpr uint32_t kPremultipliedAlpha = kCMPixelAlpha | kCMPixelPremultiplied;

uint16_t Saturate(uint32_t value) { return std::min(value, kFull); }

// Repeats the byte in both halves, so 0x80 becomes 0x8080 and 0xFF becomes 0xFFFF. Taking the high
// byte later restores it exactly.
uint16_t WidenByte(uint8_t byte) { return byte * 0x101; }
// Here 0x8000 is full intensity: it gives 0xFFFF, 0x4000 gives 0x7FFF, and larger samples
// saturate. Zero is set apart because 2 * 0 - 1 would wrap to a huge value and saturate to full.
uint16_t FromHalfRange(uint16_t sample) { return sample == 0 ? 0 : Saturate(2 * sample - 1); }

// A sample within a packed pixel.
struct Field {
  int shift;
  int bits;

  // The sample as the top bits of a channel.
  uint16_t Read(uint32_t word) const { return (word >> shift) << (16 - bits); }
  // The same, with its bits repeated below it.
  uint16_t Widen(uint32_t word) const {
    // Read narrows to 16 bits, which drops the fields above this one. For a full six-bit sample
    // the terms are 0xFC00, 0x03F0, 0x000F and 0, which join to 0xFFFF.
    const uint32_t top = Read(word);
    return top | top >> bits | top >> 2 * bits | top >> 3 * bits;
  }
  // Drops the low bits without rounding, so a widened sample goes back to its old value.
  uint32_t Place(uint16_t channel) const { return channel >> (16 - bits) << shift; }
};

using Fields = Field[3];
constexpr Fields k555Fields = {{10, 5}, {5, 5}, {0, 5}};
constexpr Fields k565Fields = {{11, 5}, {5, 6}, {0, 5}};
constexpr Fields k10BitFields = {{20, 10}, {10, 10}, {0, 10}};

// Bits outside the three fields become 0: the top one of a 555 pixel and the top two of a 10-bit
// pixel.
uint32_t PackFields(const Fields& fields, const CMColor& color) {
  return fields[0].Place(color.words[0]) | fields[1].Place(color.words[1]) |
         fields[2].Place(color.words[2]);
}

template <class Channel>
CMColor MakeColor(uint32_t channels, Channel channel) {
  // Starting from zeros keeps the words beyond the last channel at 0.
  CMColor color{};
  for (uint32_t i = 0; i < channels; ++i) color.words[i] = channel(i);
  return color;
}

}  // namespace

PixelFormat::PixelFormat(CMPixelLayout layout)
    : layout_(layout),
      channels_(GetChannelCountFromSpace(layout)),
      family_(FamilyOf(layout)),
      alphaFirst_(Has(kCMPixelAlphaFirst) || WithoutModifiers(layout) == kCMLayoutXRGB8) {}

PixelFormat::Family PixelFormat::FamilyOf(CMPixelLayout layout) {
  // Comes first, so that a layout with a familiar packing but no place among the movable ones is
  // left alone.
  if (!MovablePixelSize(layout)) return Family::kNone;
  // These have too many channels for 16-bit words, so their samples stay bytes in color.bytes.
  if (ModelOf(layout) >= kCMModel5Channel) return Family::kBytes;
  switch (PackingOf(layout)) {
    case kCMPack16:
    case kCMPack3x16:
    case kCMPack4x16:
      return Family::k16Bits;
    case kCMPack555:
      return Family::k555;
    case kCMPack565:
      return Family::k565;
    case kCMPack3x10:
      return Family::k10Bits;
    case kCMPack1x32:
      return Family::kIndex;
    default:
      return ModelOf(layout) == kCMModelLab ? Family::k8BitLab : Family::k8Bits;
  }
}

template <class Word>
Word PixelFormat::LoadWord(const uint8_t* address) const {
  return Has(kCMPixelLittleEndian) ? Load<Word>(address) : LoadBigEndian<Word>(address);
}

template <class Word>
void PixelFormat::StoreWord(uint8_t* address, Word word) const {
  Store(address, Has(kCMPixelLittleEndian) ? word : SwapBytes(word));
}

CMColor PixelFormat::Unpack(const uint8_t* pixel) const {
  CMColor color{};
  switch (family_) {
    case Family::kNone:
      break;
    case Family::k8Bits:
      return MakeColor(channels_, [&](uint32_t i) { return WidenByte(pixel[i]); });
    case Family::k8BitLab:  // a* and b* are shifted, so that neutral stays at kLabOffset
      return MakeColor(3, [&](uint32_t i) { return i == 0 ? WidenByte(pixel[i]) : pixel[i] << 8; });
    case Family::kBytes:
      std::copy_n(pixel, channels_, color.bytes);
      break;
    case Family::k16Bits:
      return MakeColor(channels_, [&](uint32_t i) {
        const auto sample = LoadWord<uint16_t>(pixel + i * sizeof(uint16_t));
        return Has(kCMPixelHalfRange) ? FromHalfRange(sample) : sample;
      });
    case Family::k555:  // three copies of the sample, and a last bit of 0
      return MakeColor(
          3, [&](uint32_t i) { return k555Fields[i].Widen(LoadWord<uint16_t>(pixel)) & ~1; });
    case Family::k565:
      return MakeColor(3,
                       [&](uint32_t i) { return k565Fields[i].Widen(LoadWord<uint16_t>(pixel)); });
    case Family::k10Bits:  // only the top eight bits are read
      return MakeColor(3, [&](uint32_t i) {
        return WidenByte(k10BitFields[i].Read(LoadWord<uint32_t>(pixel)) >> 8);
      });
    case Family::kIndex:
      color.index = LoadWord<uint32_t>(pixel);
      break;
  }
  return color;
}

void PixelFormat::Pack(uint8_t* pixel, const CMColor& color) const {
  switch (family_) {
    case Family::kNone:
      break;
    case Family::k8Bits:
    case Family::k8BitLab:
      // Serves both families, since the high byte undoes WidenByte as well as the shift used for
      // a* and b*.
      for (uint32_t i = 0; i < channels_; ++i) pixel[i] = color.words[i] >> 8;
      break;
    case Family::kBytes:
      std::copy_n(color.bytes, channels_, pixel);
      break;
    case Family::k16Bits:
      for (uint32_t i = 0; i < channels_; ++i) {
        const uint16_t sample = Has(kCMPixelHalfRange) ? color.words[i] >> 1 : color.words[i];
        StoreWord(pixel + i * sizeof sample, sample);
      }
      break;
    case Family::k555:
      StoreWord<uint16_t>(pixel, PackFields(k555Fields, color));
      break;
    case Family::k565:
      StoreWord<uint16_t>(pixel, PackFields(k565Fields, color));
      break;
    case Family::k10Bits:
      StoreWord<uint32_t>(pixel, PackFields(k10BitFields, color));
      break;
    case Family::kIndex:
      StoreWord<uint32_t>(pixel, color.index);
      break;
  }
}

void PixelFormat::Reverse(CMColor& color) const {
  // Matches how Unpack filled the color: bytes for many channels, words otherwise. Reversing just
  // the channels in use leaves the trailing zeros in place.
  if (channels_ > std::size(color.words)) {
    std::reverse(color.bytes, color.bytes + std::min<size_t>(channels_, sizeof color));
  } else {
    std::reverse(color.words, color.words + channels_);
  }
}

void PixelFormat::FlipEncoding(CMColor& color) const {
  if (Has(kCMPixelInvertedCMYK) && ModelOf(layout_) == kCMModelCMYK) {
    // Complementing twice restores the value, as does the exclusive or below, so reading and
    // writing share this method. For Lab, a signed 0 becomes 0x8000 and back.
    for (uint16_t& ink : color.words) ink = ~ink;
  }
  if (Has(kCMPixelSignedLab) && ModelOf(layout_) == kCMModelLab) {
    color.words[1] ^= kLabOffset;
    color.words[2] ^= kLabOffset;
  }
}

CMColor PixelFormat::GetOnePixel(const uint8_t* pixel) const {
  CMColor color = Unpack(pixel);
  if (Has(kCMPixelReversed)) Reverse(color);
  // Reversal must come before this: stored B, G, R, A becomes A, R, G, B and then R, G, B, A. The
  // rotation covers the whole array, so alpha reaches LastChannel() only if every word is a
  // channel.
  if (alphaFirst_) std::rotate(color.words, color.words + 1, std::end(color.words));
  // With alpha 0 the colour cannot be recovered, and dividing would fail, so the stored values
  // stay.
  if (Has(kPremultipliedAlpha) && color.words[LastChannel()] != 0) {
    const uint32_t alpha = color.words[LastChannel()];
    for (uint32_t i = 0; i < LastChannel(); ++i) {
      // The product of two 16-bit values fits in 32 bits. A colour larger than its alpha would
      // exceed full, hence the saturation.
      color.words[i] = Saturate(color.words[i] * kFull / alpha);
    }
  }
  FlipEncoding(color);
  return color;
}

void PixelFormat::SetOnePixel(uint8_t* pixel, CMColor color) const {
  FlipEncoding(color);
  if (Has(kPremultipliedAlpha)) {
    const uint32_t alpha = color.words[LastChannel()];
    // A full channel with alpha 0x8080 becomes 0x8080; with alpha 0 the colour is lost.
    for (uint32_t i = 0; i < LastChannel(); ++i) color.words[i] = color.words[i] * alpha / kFull;
  }
  if (alphaFirst_) std::rotate(color.words, std::end(color.words) - 1, std::end(color.words));
  if (Has(kCMPixelReversed)) Reverse(color);
  Pack(pixel, color);
}

}  // namespace lumivane
