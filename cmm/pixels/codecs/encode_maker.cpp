/*
 * Builds the encoder that reads a chain's input from a bitmap, a CMColor list or float planes.
 * Each call hands a cursor over the pixels and the entry stride to a temporary Chooser, which
 * picks the type and constructs it in storage_. The pointer returned leads into the maker, so it
 * must not be used after the maker is gone.
 */
#include "cmm/pixels/codecs/codec_chooser.h"
#include "cmm/pixels/codecs/makers.h"

namespace lumivane::cmm {
namespace {

template <class Buffer>
using Chooser = CodecChooser<CMMDataEncoder, CMMEncoderTemplate, Buffer>;

}  // namespace

template <class Buffer>
CMMDataEncoder<Buffer>* CMMDataEncodeMaker::MakeDataEncoder(const CMBitmap& source,
                                                            CMMRuntimeInfo* runtime,
                                                            CMMColorSpaceType space,
                                                            uint32_t entryStride) {
  // AdmitBitmap may also clear runtime->vectorUnit, so that flag is not settled until this call is
  // done.
  if (!AdmitBitmap(source, runtime, space, "MakeDataEncoder")) return nullptr;
  return Chooser<Buffer>(storage_, PixelCursor(source), entryStride)
      .ForPixels(source.image, source.space);
}

// Buffer is deduced from the return type here; a caller has to name it, since no parameter
// mentions it.
template CMMDataEncoder<CMM8Bits>* CMMDataEncodeMaker::MakeDataEncoder(const CMBitmap&,
                                                                       CMMRuntimeInfo*,
                                                                       CMMColorSpaceType, uint32_t);
template CMMDataEncoder<CMMMinBits>* CMMDataEncodeMaker::MakeDataEncoder(const CMBitmap&,
                                                                         CMMRuntimeInfo*,
                                                                         CMMColorSpaceType,
                                                                         uint32_t);
template CMMDataEncoder<CMMMaxBits>* CMMDataEncodeMaker::MakeDataEncoder(const CMBitmap&,
                                                                         CMMRuntimeInfo*,
                                                                         CMMColorSpaceType,
                                                                         uint32_t);

// There is no bitmap to admit; a space for which ColorListLayout gives 0 ends as null.
CMMDataEncoder<CMMMaxBits>* CMMDataEncodeMaker::MakeDataEncoder(const CMColor* colors,
                                                                CMMColorSpaceType space,
                                                                uint32_t entryStride,
                                                                uint32_t count) {
  // A `Data` class can write as well, but an encoder never asks it to.
  return Chooser<CMMMaxBits>(storage_, PixelCursor::OverList(count, sizeof(CMColor)), entryStride)
      .ForColors(const_cast<CMColor*>(colors), space);
}

CMMDataEncoder<CMMFloatBits>* CMMDataEncodeMaker::MakeFloatDataEncoder(const CMFloatBitmap& source,
                                                                       CMMColorSpaceType space,
                                                                       uint32_t entryStride) {
  if (!AdmitBitmap(source, space, "MakeFloatDataEncoder")) return nullptr;
  // One Data class covers float bitmaps, so Make is called without ForPixels; null still comes
  // back when the colour planes are not fewer than entryStride.
  return Chooser<CMMFloatBits>(storage_, PixelCursor(source), entryStride)
      .Make(CMMFloatBitNChanData(source));
}

}  // namespace lumivane::cmm
