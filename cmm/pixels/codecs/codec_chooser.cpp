/*
 * Decides what has to hold before a codec is chosen. The two AdmitBitmap overloads compare a
 * bitmap with the space at its end of the chain and write the trace line. ColorListLayout gives a
 * list of CMColor a layout, so that CodecChooser can treat it like the pixels of a bitmap.
 */
#include "cmm/pixels/codecs/codec_chooser.h"

#include "cmm/core/runtime/trace.h"

namespace lumivane::cmm {

bool Serves8BitBuffer(CMPixelLayout space) {
  return CMMGetPrecisionFromSpace(space) == kPrecision8Bits &&
         FitsOneWord(CMMGetChannelCountFromSpace(space), CMMGetReversePackingFlag(space));
}

bool AdmitBitmap(const CMBitmap& bitmap, CMMRuntimeInfo* runtime, CMMColorSpaceType space,
                 const char* maker) {
  if (bitmap.pixelSize < CMMGetPixelSizeFromSpace(bitmap.space)) return false;
  if (!CMMColorSpacesMatch(bitmap.space, space)) return false;

  const bool suitsVectorUnit = bitmap.pixelSize == 24 || bitmap.pixelSize == 32;
  // The flag is cleared here but not set, so when both ends of a chain share a runtime, one
  // unsuitable bitmap keeps the unit off.
  if (runtime != nullptr && !suitsVectorUnit) runtime->vectorUnit = false;
  if (TracingJobs()) {
    Trace("Bitmap %s : bm->pixelSize = %d bm->width = %d bm->height = %d bm->rowBytes = %d\n",
          maker, bitmap.pixelSize, bitmap.width, bitmap.height, bitmap.rowBytes);
  }

  const int32_t container = ContainerBytes(CMMGetChannelTypeFromSpace(bitmap.space));
  // Strides that do not fit throw instead of returning false: with a two-byte container, 48-bit
  // pixels pass and 40-bit ones fail, as 40 % 16 is 8.
  Require(bitmap.pixelSize % (container * kBitsPerByte) == 0 && bitmap.rowBytes % container == 0,
          kCMUnsupportedLayout);
  return true;
}

bool AdmitBitmap(const CMFloatBitmap& bitmap, CMMColorSpaceType space, const char* maker) {
  if (ColorSpaceOf(bitmap) != space) return false;
  if (TracingJobs()) {
    Trace("Bitmap %s : bm->width = %u bm->height = %u bm->rowStride = %d bm->colStride = %d\n",
          maker, bitmap.width, bitmap.height, bitmap.rowStride, bitmap.colStride);
  }
  return true;
}

CMPixelLayout ColorListLayout(CMMColorSpaceType space) {
  // By channel count: a codec cares for no more of a colour model than that. Nine channels and more
  // do not fit a CMColor.
  static constexpr CMPixelLayout kLayouts[kMaxChannels + 1] = {
      0,
      kCMLayoutGray16 | kCMPixelLittleEndian,
      0,
      kCMLayoutRGB16 | kCMPixelLittleEndian,
      kCMLayoutCMYK16 | kCMPixelLittleEndian,
      kCMLayout5Channel,
      kCMLayout6Channel,
      kCMLayout7Channel,
      kCMLayout8Channel,
  };
  if (space == kNamedIndexSpace) return kCMLayoutNamed32;
  // Tested before the table, which sees just a channel count and could not single this space out.
  if (space == kPCSLabSpace) return 0;
  return kLayouts[CMMGetChannelCountFromCMMSpace(space)];
}

}  // namespace lumivane::cmm
