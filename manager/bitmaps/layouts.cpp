/*
 * Answers questions about pixel layouts from two constant tables and from switches over a layout's
 * model and packing bits. One table decides which layouts callers may use and how large their
 * pixels are; the other ties colour space signatures to the layout of a CMColor in that space.
 * Lookups that can come up empty return nothing or 0, and the variants that must have an answer
 * build on them and throw. The tables are constant, so no order of calls matters.
 */
#include "manager/bitmaps/layouts.h"

#include "platform/base/status.h"

namespace lumivane {
namespace {

struct AcceptedLayout {
  CMPixelLayout layout;
  int32_t pixelSize;
  uint32_t options = 0;  // allowed in any combination
};

// Pixel sizes include unused bits, so three 10-bit channels take 32. A new entry opens its layout
// to callers through ValidCMBitmap, so the switches below and PixelFormat must be able to handle
// it too.
constexpr AcceptedLayout kAcceptedLayouts[] = {
    {kCMLayoutGray8, 8},
    {kCMLayoutGray16, 16, kCMPixelLittleEndian | kCMPixelHalfRange},
    {kCMLayoutGrayAlpha8, 16, kCMPixelPremultiplied},
    {kCMLayoutGrayAlpha16, 32, kCMPixelLittleEndian | kCMPixelPremultiplied},
    {kCMLayoutRGB555, 16, kCMPixelLittleEndian},
    {kCMLayoutRGB565, 16, kCMPixelLittleEndian},
    {kCMLayoutRGB8, 24},
    {kCMLayoutXRGB8, 32},
    {kCMLayoutRGBA8, 32, kCMPixelPremultiplied},
    {kCMLayoutARGB8, 32, kCMPixelPremultiplied},
    {kCMLayoutRGB16, 48, kCMPixelLittleEndian | kCMPixelHalfRange},
    {kCMLayoutRGBX16, 64, kCMPixelLittleEndian},
    {kCMLayoutRGBA16, 64, kCMPixelLittleEndian | kCMPixelPremultiplied},
    {kCMLayoutARGB16, 64, kCMPixelLittleEndian | kCMPixelPremultiplied},
    {kCMLayoutCMYK8, 32},
    {kCMLayoutCMYK16, 64, kCMPixelLittleEndian | kCMPixelHalfRange},
    {kCMLayoutLab8, 24},
    {kCMLayoutLab10, 32},
    {kCMLayoutLab16, 48, kCMPixelLittleEndian | kCMPixelHalfRange},
    {kCMLayoutLabX16, 64, kCMPixelLittleEndian},
    {kCMLayoutXYZ8, 24},
    {kCMLayoutXYZ10, 32},
    {kCMLayoutXYZ16, 48, kCMPixelLittleEndian},
    {kCMLayoutHSV10, 32},
    {kCMLayoutHSV16, 48},
    {kCMLayoutHLS10, 32},
    {kCMLayoutHLS16, 48},
    {kCMLayoutYxy10, 32},
    {kCMModelYxy | kCMPack3x16, 48},
    {kCMLayoutLuv10, 32},
    {kCMLayoutNamed32, 32, kCMPixelLittleEndian},
    {kCMLayout5Channel, 40},
    {kCMLayout6Channel, 48},
    {kCMLayout7Channel, 56},
    {kCMLayout8Channel, 64},
};

struct DataSpace {
  CMFourCC data;
  CMPixelLayout colorList;  // a CMColor as a pixel
  // A second signature for the same space. Without one it repeats data, which must therefore be
  // declared first.
  CMFourCC alias = data;
};

// A CMColor holds its words in the processor's order, taken here to be little-endian; PixelFormat
// loads such words without swapping bytes.
constexpr uint32_t kHostOrder = kCMPixelLittleEndian;

constexpr DataSpace kDataSpaces[] = {
    {kCMSpaceGray, kCMLayoutGray16 | kHostOrder},
    {kCMSpaceRGB, kCMLayoutRGB16 | kHostOrder},
    {kCMSpaceCMYK, kCMLayoutCMYK16 | kHostOrder},
    {kCMSpaceHSV, kCMLayoutHSV16 | kHostOrder},
    {kCMSpaceHLS, kCMLayoutHLS16 | kHostOrder},
    {kCMSpaceXYZ, kCMLayoutXYZ16 | kHostOrder},
    {kCMSpaceLab, kCMLayoutLab16 | kHostOrder},
    {kCMSpaceNamed, kCMLayoutNamed32 | kHostOrder},
    {kCMSpace5Channel, kCMLayout5Channel, kCMSpace5Color},
    {kCMSpace6Channel, kCMLayout6Channel, kCMSpace6Color},
    {kCMSpace7Channel, kCMLayout7Channel, kCMSpace7Color},
    {kCMSpace8Channel, kCMLayout8Channel, kCMSpace8Color},
};

const DataSpace* FindDataSpace(CMFourCC space) {
  for (const DataSpace& entry : kDataSpaces) {
    if (entry.data == space || entry.alias == space) return &entry;
  }
  return nullptr;
}

}  // namespace

std::optional<int32_t> AcceptedPixelSize(CMPixelLayout layout) {
  for (const AcceptedLayout& accepted : kAcceptedLayouts) {
    // Clearing what the entry allows leaves its bare layout when nothing else is set.
    // Little-endian kCMLayoutRGB16 thus gives 48, while little-endian kCMLayoutHSV16 keeps the
    // extra bit and is refused.
    if ((WithoutModifiers(layout) & ~accepted.options) == accepted.layout)
      return accepted.pixelSize;
  }
  return std::nullopt;
}

int32_t GetPixelSizeFromSpace(CMPixelLayout layout) {
  const auto size = AcceptedPixelSize(layout);
  Require(size.has_value(), kCMBadParameter);
  return *size;
}

std::optional<int32_t> MovablePixelSize(CMPixelLayout layout) {
  // Colour lists hold HSV and HLS in host order, which the accepted layouts do not allow. Just
  // these two exact values lose the bit; with a modifier added they are still refused.
  const bool onlyInLists =
      layout == (kCMLayoutHSV16 | kHostOrder) || layout == (kCMLayoutHLS16 | kHostOrder);
  return AcceptedPixelSize(onlyInLists ? layout & ~kHostOrder : layout);
}

bool ValidCMBitmap(const CMBitmap& bitmap) {
  return bitmap.image != nullptr && bitmap.width >= 1 && bitmap.height >= 1 &&
         AcceptedPixelSize(bitmap.space).has_value();
}

uint32_t GetChannelCountFromSpace(CMPixelLayout layout) {
  if (WithoutModifiers(layout) == kCMLayoutXRGB8) return 4;
  // Alpha is part of the key, so a model other than gray or RGB fails when combined with it.
  switch (layout & (kCMModelMask | kCMPixelAlpha)) {
    case kCMModelGray:
    case kCMModelNamed:
      return 1;
    case kCMModelGray | kCMPixelAlpha:
      return 2;
    case kCMModelRGB:
    case kCMModelHSV:
    case kCMModelHLS:
    case kCMModelYxy:
    case kCMModelXYZ:
    case kCMModelLuv:
    case kCMModelLab:
      return 3;
    case kCMModelCMYK:
    case kCMModelRGB | kCMPixelAlpha:
      return 4;
    case kCMModel5Channel:
    case kCMModel6Channel:
    case kCMModel7Channel:
    case kCMModel8Channel:
      // Needs the four models to have consecutive values: kCMModel7Channel, two above
      // kCMModel5Channel, gives 5 + 2 = 7.
      return 5 + ModelOf(layout) - kCMModel5Channel;
    default:
      Fail(kCMBadParameter);
  }
}

int32_t GetChannelSizeFromSpace(CMPixelLayout layout) {
  constexpr uint32_t kPackSpare16 = 0x2600;  // no accepted layout has it
  // The mask keeps the alpha-first bit, hence the separate cases for it. The answer rests on
  // packing alone and does not show that the layout is accepted.
  switch (layout & kCMPackMask) {
    case kCMPack555:
    case kCMPack565:
      return 5;
    case kCMPack1x8:
    case kCMPack2x8:
    case kCMPack3x8:
    case kCMPack4x8:
    case kCMPack4x8 | kCMPixelAlphaFirst:
    case kCMPack5x8:
    case kCMPack6x8:
    case kCMPack7x8:
    case kCMPack8x8:
      return 8;
    case kCMPack3x10:
      return 10;
    case kCMPack16:
    case kPackSpare16:
    case kCMPack3x16:
    case kCMPack4x16:
    case kCMPack4x16 | kCMPixelAlphaFirst:
      return 16;
    case kCMPack1x32:
      return 32;
    default:
      Fail(kCMBadParameter);
  }
}

CMFourCC DataOfSpace(CMPixelLayout layout) {
  for (const DataSpace& entry : kDataSpaces) {
    // Matching by model ignores packing, alpha and options, so kCMLayoutRGB565 yields kCMSpaceRGB
    // through the entry for kCMLayoutRGB16.
    if (ModelOf(entry.colorList) == ModelOf(layout)) return entry.data;
  }
  return 0;
}

CMFourCC GetDataFromSpace(CMPixelLayout layout) {
  const CMFourCC data = DataOfSpace(layout);
  Require(data != 0, kCMBadParameter);
  return data;
}

bool EquivData(CMFourCC data, CMFourCC space) {
  const DataSpace* entry = FindDataSpace(data);
  // Equal signatures pass even when the table lacks them, as with kCMSpaceCMY. The null test keeps
  // two different unlisted signatures from matching because both lookups return nullptr.
  return data == space || (entry != nullptr && entry == FindDataSpace(space));
}

std::optional<CMPixelLayout> MultichannelLayout(CMFourCC space) {
  const DataSpace* entry = FindDataSpace(space);
  // Relies on the models of five to eight channels being numerically above those of the other
  // entries.
  if (entry == nullptr || ModelOf(entry->colorList) < kCMModel5Channel) return std::nullopt;
  return entry->colorList;
}

CMPixelLayout GetSpaceForCMColor(CMFourCC data, bool withAlpha) {
  if (withAlpha && data == kCMSpaceRGB) return kCMLayoutRGBA16 | kHostOrder;
  if (withAlpha && data == kCMSpaceGray) return kCMLayoutGrayAlpha16 | kHostOrder;
  const DataSpace* entry = FindDataSpace(data);
  Require(entry != nullptr, kCMBadParameter);
  return entry->colorList;
}

}  // namespace lumivane
