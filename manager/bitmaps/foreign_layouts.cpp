/*
 * Translates layouts in two stages: a bitmap's layout is reduced to a plain big-endian one with 8-
 * or 16-bit samples, then PSLayout or TFLayout adds the flags of the outside convention. The way
 * back goes through the colour space instead, for which GetSpaceFromData picks a layout that the
 * caller's interface version takes. The three functions that return a bitmap end in Redescribe,
 * which recomputes pixel size and row length and leaves the image pointer alone. No state is kept
 * between calls, and a refused argument throws kCMBadParameter.
 */
#include "manager/bitmaps/foreign_layouts.h"

#include <utility>

#include "manager/bitmaps/layouts.h"
#include "platform/base/status.h"

namespace lumivane {
namespace {

// The premultiplied bit stays in the mask so that PlainLayout sees it and refuses it. Masked away,
// premultiplied colours would pass for ordinary ones.
constexpr uint32_t kModelAndAlphaMask = kCMModelMask | kCMPixelAlpha | kCMPixelPremultiplied;

// By their number of channels, from 4 on.
constexpr CMFourCC kInkSpaces[] = {kCMSpaceCMYK, kCMSpace5Channel, kCMSpace6Channel,
                                   kCMSpace7Channel, kCMSpace8Channel};
constexpr int64_t kFewestInks = 4;

// Samples of 10 bits count as deep too, so they get a 16-bit layout and lose no precision.
bool IsDeep(int32_t channelSize) { return channelSize > kBitsPerByte; }

// Big-endian samples of 8 or 16 bits in their natural order, which both conventions start from.
CMPixelLayout PlainLayout(uint32_t modelAndAlpha, bool deep) {
  switch (modelAndAlpha) {
    case kCMModelGray:
      return deep ? kCMLayoutGray16 : kCMLayoutGray8;
    case kCMModelGray | kCMPixelAlpha:
      return deep ? kCMLayoutGrayAlpha16 : kCMLayoutGrayAlpha8;
    case kCMModelRGB:
      return deep ? kCMLayoutRGB16 : kCMLayoutRGB8;
    case kCMModelRGB | kCMPixelAlpha:
      return deep ? kCMLayoutRGBA16 : kCMLayoutRGBA8;
    case kCMModelCMYK:
      return deep ? kCMLayoutCMYK16 : kCMLayoutCMYK8;
    case kCMModelLab:
      return deep ? kCMLayoutLab16 : kCMLayoutLab8;
    default:
      // Multichannel layouts end here, and `deep` has no influence on them. The comparison with
      // the bare model turns away alpha and premultiplied flags that no case above has accepted.
      const auto layout = MultichannelLayout(DataOfSpace(modelAndAlpha));
      Require(layout && ModelOf(*layout) == modelAndAlpha, kCMBadParameter);
      return *layout;
  }
}

// Byte order, channel order and packing fall away here, so the pixels have to be moved into the
// new layout and cannot just be relabelled.
CMPixelLayout PlainLayoutOf(const CMBitmap& bitmap) {
  return PlainLayout(bitmap.space & kModelAndAlphaMask,
                     IsDeep(GetChannelSizeFromSpace(bitmap.space)));
}

// The two flags are independent: kCMLayoutCMYK16 gets both, kCMLayoutCMYK8 just the inversion, and
// kCMLayoutRGBA16 neither, because alpha rules out the half range.
CMPixelLayout PSLayout(CMPixelLayout plain) {
  const bool halfRange = IsDeep(GetChannelSizeFromSpace(plain)) && !HasAlpha(plain);
  if (halfRange) plain |= kCMPixelHalfRange;
  return ModelOf(plain) == kCMModelCMYK ? plain | kCMPixelInvertedCMYK : plain;
}

CMPixelLayout TFLayout(CMPixelLayout plain) {
  return ModelOf(plain) == kCMModelLab ? plain | kCMPixelSignedLab : plain;
}

// The layout's own alpha counts as one of the extra channels. For kCMLayoutRGBA8 with one extra
// channel that is 32 - 8 + 8 * 1 = 32 bits, with two 40.
int64_t PixelSizeWithExtras(CMPixelLayout layout, int64_t extraChannels) {
  return GetPixelSizeFromSpaceNoAlpha(layout) + GetChannelSizeFromSpace(layout) * extraChannels;
}

CMBitmap Redescribe(CMBitmap bitmap, CMPixelLayout layout, int64_t pixelSize) {
  // Checked before the multiplication, so that the product of two 32-bit values fits into 64 bits.
  // A width of 100 at 40 bits gives rows of 500 bytes. `image` still names the source's memory
  // until the caller sets another.
  Require(std::in_range<int32_t>(pixelSize), kCMBadParameter);
  const int64_t rowBytes = bitmap.width * pixelSize / kBitsPerByte;
  Require(std::in_range<int32_t>(rowBytes), kCMBadParameter);
  bitmap.space = layout;
  bitmap.pixelSize = static_cast<int32_t>(pixelSize);
  bitmap.rowBytes = static_cast<int32_t>(rowBytes);
  return bitmap;
}

// Callers from 0x250 on get 48-bit pixels for deep samples even when they ask for alpha. Before
// 0x201 an 8-bit request ignores alpha as well and gets kCMLayoutXRGB8.
CMPixelLayout RGBLayoutFor(uint32_t version, bool alpha, bool deep) {
  if (deep && version >= kVersionWith48BitPixels) return kCMLayoutRGB16;
  if (deep) return alpha ? kCMLayoutRGBA16 : kCMLayoutRGBX16;
  if (version < kVersionWith24BitRGB) return kCMLayoutXRGB8;
  return alpha ? kCMLayoutRGBA8 : kCMLayoutRGB8;
}

// Before 0x200 a request for 8 bits is answered with the 10-bit layout.
CMPixelLayout LabLayoutFor(uint32_t version, bool deep) {
  if (deep) return version >= kVersionWith48BitPixels ? kCMLayoutLab16 : kCMLayoutLabX16;
  return version >= kVersionWith8BitLab ? kCMLayoutLab8 : kCMLayoutLab10;
}

CMPixelLayout XYZLayoutFor(int32_t channelSize) {
  if (channelSize == 8) return kCMLayoutXYZ8;
  if (channelSize == 10) return kCMLayoutXYZ10;
  if (channelSize == 16) return kCMLayoutXYZ16;
  return 0;
}

}  // namespace

uint32_t GetChannelCountFromData(CMFourCC data) {
  if (data == kCMSpaceNamed || data == kCMSpace3Color) return 3;
  if (data == kCMSpace4Color) return 4;
  return GetChannelCountFromSpace(GetSpaceForCMColor(data));
}

int32_t GetPixelSizeFromSpaceNoAlpha(CMPixelLayout layout) {
  const int32_t pixelSize = GetPixelSizeFromSpace(layout);
  // Alpha is taken off only from the layouts without further options.
  const bool plain = layout == (layout & (kCMModelMask | kCMPackMask | kCMPixelAlpha));
  return plain && HasAlpha(layout) ? pixelSize - GetChannelSizeFromSpace(layout) : pixelSize;
}

PSMode GetPSModeFromSpace(CMPixelLayout layout) {
  const CMFourCC data = DataOfSpace(layout);
  if (data == kCMSpaceGray) return PSMode::kGray;
  if (data == kCMSpaceRGB) return PSMode::kRGB;
  if (data == kCMSpaceCMYK) return PSMode::kCMYK;
  if (data == kCMSpaceLab) return PSMode::kLab;
  Require(MultichannelLayout(data).has_value(), kCMBadParameter);
  return PSMode::kMultichannel;
}

CMFourCC GetDataFromTFMode(const TFPixel& pixel) {
  switch (pixel.mode) {
    case TFMode::kWhiteIsZero:
    case TFMode::kBlackIsZero:
      return kCMSpaceGray;
    case TFMode::kRGB:
      return kCMSpaceRGB;
    case TFMode::kLab:
      return kCMSpaceLab;
    case TFMode::kSeparated:
      Require(pixel.bitsPerSample > 0, kCMBadParameter);
      // With 56 bits per pixel, 8 of them extra, and 8 per sample, this gives 6 inks and so
      // kCMSpace6Channel. A remainder is dropped here; GetTFSpaceFromTFMode catches it by
      // comparing sizes.
      const int64_t inks = (int64_t{pixel.bitsPerPixel} - pixel.extraBits) / pixel.bitsPerSample;
      Require(inks >= kFewestInks && inks < kFewestInks + std::ssize(kInkSpaces), kCMBadParameter);
      return kInkSpaces[inks - kFewestInks];
  }
  // Reached when `mode` holds a number that is none of the enumerators, which its fixed underlying
  // type allows.
  Fail(kCMBadParameter);
}

CMPixelLayout GetTFSpaceFromTFMode(const TFPixel& pixel) {
  Require(pixel.bitsPerSample == 8 || pixel.bitsPerSample == 16, kCMBadParameter);
  // Two extra samples are not taken for alpha: 16 extra bits beside 8-bit samples leave this
  // false.
  const bool alpha = pixel.extraBits == pixel.bitsPerSample;
  const CMPixelLayout color = GetSpaceForCMColor(GetDataFromTFMode(pixel), alpha);
  const CMPixelLayout layout = PlainLayout(color & kModelAndAlphaMask, IsDeep(pixel.bitsPerSample));
  // Inks must fill the layout exactly; only four of them can be deep.
  Require(pixel.mode != TFMode::kSeparated ||
              GetPixelSizeFromSpace(layout) == int64_t{pixel.bitsPerPixel} - pixel.extraBits,
          kCMBadParameter);
  return TFLayout(layout);
}

CMPixelLayout GetSpaceFromData(CMFourCC data, uint32_t version, bool alpha, int32_t channelSize) {
  const bool deep = IsDeep(channelSize);
  switch (data) {
    case kCMSpaceRGB:
      return RGBLayoutFor(version, alpha, deep);
    case kCMSpaceLab:
      return LabLayoutFor(version, deep);
    case kCMSpaceXYZ:
      return XYZLayoutFor(channelSize);
    case kCMSpaceCMYK:
      return PlainLayout(kCMModelCMYK, deep);
    // Gray of 8 bits is given from 0x260 on. An older caller gets 16 bits for the same request, as
    // does any channel size other than 8.
    case kCMSpaceGray:
      return PlainLayout(alpha ? kCMModelGray | kCMPixelAlpha : kCMModelGray,
                         channelSize != kBitsPerByte || version < kVersionWith8BitGray);
    default:
      return MultichannelLayout(data).value_or(ModelOf(GetSpaceForCMColor(data)));
  }
}

CMBitmap GetPSBitmapFromBitmap(const CMBitmap& source, int32_t extraChannels) {
  const CMPixelLayout layout = PSLayout(PlainLayoutOf(source));
  // For kCMLayoutRGBA8, kOwnExtraChannels gives 32 bits per pixel, while 0 extra channels gives
  // 24, without the alpha.
  return Redescribe(source, layout,
                    extraChannels == kOwnExtraChannels
                        ? GetPixelSizeFromSpace(layout)
                        : PixelSizeWithExtras(layout, extraChannels));
}

CMBitmap GetTFBitmapFromBitmap(const CMBitmap& source, int32_t extraChannels) {
  const CMPixelLayout layout = TFLayout(PlainLayoutOf(source));
  return Redescribe(source, layout, PixelSizeWithExtras(layout, extraChannels));
}

CMBitmap GetBitmapFromPSBitmap(const CMBitmap& source, uint32_t version, bool alpha) {
  // The version can change the depth, so the result may need more memory than the source: 100
  // pixels of 8-bit gray become rows of 200 bytes for a caller before 0x260.
  const CMPixelLayout layout = GetSpaceFromData(GetDataFromSpace(source.space), version, alpha,
                                                GetChannelSizeFromSpace(source.space));
  return Redescribe(source, layout, GetPixelSizeFromSpace(layout));
}

}  // namespace lumivane
