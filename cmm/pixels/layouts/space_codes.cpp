/*
 * Answers questions about a layout code by looking parts of it up in three constant tables. The
 * model bits give the colour space, the packing bits give the sample type, and the code without
 * its variant bits gives the pixel size and the place of an extra sample. Get throws for a code
 * that has no row, while Find answers null, which LayoutBits turns into 0. Callers depend on that
 * difference: the overlap tests ask LayoutBits about codes that no codec serves.
 */
#include "cmm/pixels/layouts/space_codes.h"

#include <algorithm>

#include "cmm/core/runtime/exception.h"

namespace lumivane::cmm {
namespace {

struct Model {
  uint32_t code;  // with the alpha bit
  CMMColorSpaceType space;
};

// The alpha bit takes part in the search, so a model without an alpha row, such as CMYK, is
// refused when the bit is set.
constexpr uint32_t kModelBits = kCMModelMask | kCMPixelAlpha;
constexpr Model kModels[] = {
    {kCMModelRGB, kCMSpaceRGB},
    {kCMModelRGB | kCMPixelAlpha, kCMSpaceRGB},
    {kCMModelCMYK, kCMSpaceCMYK},
    {kCMModelGray, kCMSpaceGray},
    {kCMModelGray | kCMPixelAlpha, kCMSpaceGray},
    {kCMModelHSV, kCMSpaceHSV},
    {kCMModelHLS, kCMSpaceHLS},
    {kCMModelYxy, kCMSpaceYxy},
    {kCMModelXYZ, kCMSpaceXYZ},
    {kCMModelLuv, kCMSpaceLuv},
    {kCMModelLab, kDeviceLabSpace},
    {kCMModelNamed, kNamedIndexSpace},
    {kCMModel5Channel, FourCC("5CLR")},
    {kCMModel6Channel, FourCC("6CLR")},
    {kCMModel7Channel, FourCC("7CLR")},
    {kCMModel8Channel, FourCC("8CLR")},
};

struct Packing {
  uint32_t code;
  SampleType type;
};

// Leaves out the alpha-first bit, so that layouts which differ only in the place of their alpha
// share a row.
constexpr uint32_t kPackingBits = kCMPackMask & ~kCMPixelAlphaFirst;
constexpr uint32_t kPack2x16 = 0x2600;  // no layout uses it
constexpr Packing kPackings[] = {
    {kCMPack4x8, SampleType::k8},   {kCMPack3x8, SampleType::k8},   {kCMPack2x8, SampleType::k8},
    {kCMPack1x8, SampleType::k8},   {kCMPack5x8, SampleType::k8},   {kCMPack6x8, SampleType::k8},
    {kCMPack7x8, SampleType::k8},   {kCMPack8x8, SampleType::k8},   {kCMPack16, SampleType::k16},
    {kPack2x16, SampleType::k16},   {kCMPack3x16, SampleType::k16}, {kCMPack4x16, SampleType::k16},
    {kCMPack555, SampleType::k555}, {kCMPack565, SampleType::k565}, {kCMPack3x10, SampleType::k10},
    {kCMPack1x32, SampleType::k32},
};

// Where a pixel has its alpha or unused sample, unless it is reversed.
enum class Extra { kNone, kFirst, kLast };

// `bits` covers the whole pixel with its unused bits and extra sample, so kCMLayoutRGB555 has 16.
struct Layout {
  uint32_t code;
  int32_t bits;
  Extra extra = Extra::kNone;
};

constexpr Layout kLayouts[] = {
    {kCMLayoutRGBA8, 32, Extra::kLast},
    {kCMLayoutARGB8, 32, Extra::kFirst},
    {kCMLayoutXRGB8, 32, Extra::kFirst},
    {kCMLayoutRGB8, 24},
    {kCMLayoutRGB555, 16},
    {kCMLayoutRGB565, 16},
    {kCMLayoutRGB16, 48},
    {kCMLayoutRGBA16, 64, Extra::kLast},
    {kCMLayoutARGB16, 64, Extra::kFirst},
    {kCMLayoutCMYK8, 32},
    {kCMLayoutCMYK16, 64},
    {kCMLayoutGray8, 8},
    {kCMLayoutGrayAlpha8, 16, Extra::kLast},
    {kCMLayoutGray16, 16},
    {kCMLayoutGrayAlpha16, 32, Extra::kLast},
    {kCMLayoutLab8, 24},
    {kCMLayoutLab16, 48},
    {kCMLayoutXYZ8, 24},
    {kCMLayoutXYZ16, 48},
    {kCMLayoutHSV10, 32},
    {kCMLayoutHLS10, 32},
    {kCMLayoutYxy10, 32},
    {kCMLayoutXYZ10, 32},
    {kCMLayoutLuv10, 32},
    {kCMLayoutLab10, 32},
    {kCMLayout5Channel, 40},
    {kCMLayout6Channel, 48},
    {kCMLayout7Channel, 56},
    {kCMLayout8Channel, 64},
    {kCMLayoutNamed32, 32},
    {kCMLayoutGamut, 1},
};

template <class Row, size_t Count>
const Row* Find(const Row (&table)[Count], uint32_t code) {
  const Row* row = std::ranges::find(table, code, &Row::code);
  return row == std::end(table) ? nullptr : row;
}

template <class Row, size_t Count>
const Row& Get(const Row (&table)[Count], uint32_t code) {
  const Row* row = Find(table, code);
  if (row == nullptr) Fail(kCMUnsupportedLayout);
  return *row;
}

// Where the extra sample lies in memory.
Extra ExtraSample(CMPixelLayout space) {
  const Layout* layout = Find(kLayouts, space & ~kLayoutVariants);
  if (layout == nullptr || layout->extra == Extra::kNone) return Extra::kNone;
  // Reversal moves the extra sample to the other end: a reversed kCMLayoutARGB8 has its alpha
  // last.
  const bool first = (layout->extra == Extra::kFirst) != CMMGetReversePackingFlag(space);
  return first ? Extra::kFirst : Extra::kLast;
}

// Throws for an unknown packing. The offset and alpha size queries therefore call it only after
// ExtraSample has found the layout in the table.
int32_t SampleBytes(CMPixelLayout space) {
  return ContainerBytes(CMMGetChannelTypeFromSpace(space));
}

bool HasAlpha(CMPixelLayout space) {
  // The extra sample alone proves nothing, since that of kCMLayoutXRGB8 is unused.
  return (space & kCMPixelAlpha) != 0 && ExtraSample(space) != Extra::kNone;
}

}  // namespace

CMMPrecisionType CMMGetPrecisionFromSpace(CMPixelLayout space) {
  const bool premultiplied = CMMGetPmulAlphaFlag(space);
  switch (CMMGetChannelTypeFromSpace(space)) {
    case SampleType::k8:
      // Undoing premultiplication seldom gives a whole sample value: 100 under an alpha of 200 out
      // of 255 stands for 127.5. The flag therefore changes the precision.
      return premultiplied ? kPrecisionMin : kPrecision8Bits;
    case SampleType::k555:
    case SampleType::k565:
      return kPrecisionMin;
    case SampleType::k16:
      return premultiplied ? kPrecisionMax : kPrecision16Bits;
    // Reached for 10-bit fields and for 32-bit samples.
    default:
      return kPrecisionMax;
  }
}

int32_t CMMGetPixelSizeFromSpace(CMPixelLayout space) {
  return Get(kLayouts, space & ~kLayoutVariants).bits;
}

uint32_t CMMGetChannelCountFromSpace(CMPixelLayout space) {
  return CMMGetChannelCountFromCMMSpace(Get(kModels, space & kModelBits).space);
}

SampleType CMMGetChannelTypeFromSpace(CMPixelLayout space) {
  // Looks at the packing bits alone, so an answer does not prove that the layout is served.
  return Get(kPackings, space & kPackingBits).type;
}

bool CMMColorSpacesMatch(CMPixelLayout space, CMMColorSpaceType type) {
  // Model bits without a row throw here; they do not answer false.
  return Get(kModels, space & kModelBits).space == type;
}

int32_t LayoutBits(CMPixelLayout space) {
  const Layout* layout = Find(kLayouts, space & ~kLayoutVariants);
  return layout != nullptr ? layout->bits : 0;
}

int32_t CMMGetAlphaSizeFromSpace(CMPixelLayout space) {
  return HasAlpha(space) ? SampleBytes(space) * kBitsPerByte : 0;
}

int32_t CMMAlphaByteOffset(CMPixelLayout space) {
  // An answer of 0 means alpha in front or no alpha at all; CMMGetAlphaSizeFromSpace tells the two
  // apart.
  if (!HasAlpha(space) || ExtraSample(space) == Extra::kFirst) return 0;
  // For kCMLayoutRGBA16, 64 bits are 8 bytes, less 2 for the alpha, which puts it at byte 6.
  return CMMGetPixelSizeFromSpace(space) / kBitsPerByte - SampleBytes(space);
}

int32_t CMMColorByteOffset(CMPixelLayout space) {
  return ExtraSample(space) == Extra::kFirst ? SampleBytes(space) : 0;
}

}  // namespace lumivane::cmm
