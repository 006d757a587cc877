/*
 * Builds the decoder that writes a chain's results to a bitmap, a CMColor list, float planes or
 * the bits of a gamut check. Pixel and float bitmaps first pass AdmitBitmap; then a short-lived
 * Chooser picks the type and builds it in storage_, the one place a maker has for a codec. Gamut
 * results have a single format, so they skip the Chooser.
 */
#include "cmm/pixels/codecs/codec_chooser.h"
#include "cmm/pixels/codecs/gamut_data.h"
#include "cmm/pixels/codecs/makers.h"

namespace lumivane::cmm {
namespace {

template <class Buffer>
using Chooser = CodecChooser<CMMDataDecoder, CMMDecoderTemplate, Buffer>;

}  // namespace

template <class Buffer>
CMMDataDecoder<Buffer>* CMMDataDecodeMaker::MakeDataDecoder(const CMBitmap& destination,
                                                            CMMRuntimeInfo* runtime,
                                                            CMMColorSpaceType space,
                                                            uint32_t entryStride) {
  if (!AdmitBitmap(destination, runtime, space, "MakeDataDecoder")) return nullptr;
  return Chooser<Buffer>(storage_, PixelCursor(destination), entryStride)
      .ForPixels(destination.image, destination.space);
}

// The template's body is in this source file, so other files can link only to the instantiations
// listed here; a further buffer type needs its own.
template CMMDataDecoder<CMM8Bits>* CMMDataDecodeMaker::MakeDataDecoder(const CMBitmap&,
                                                                       CMMRuntimeInfo*,
                                                                       CMMColorSpaceType, uint32_t);
template CMMDataDecoder<CMMMinBits>* CMMDataDecodeMaker::MakeDataDecoder(const CMBitmap&,
                                                                         CMMRuntimeInfo*,
                                                                         CMMColorSpaceType,
                                                                         uint32_t);
template CMMDataDecoder<CMMMaxBits>* CMMDataDecodeMaker::MakeDataDecoder(const CMBitmap&,
                                                                         CMMRuntimeInfo*,
                                                                         CMMColorSpaceType,
                                                                         uint32_t);

CMMDataDecoder<CMMMaxBits>* CMMDataDecodeMaker::MakeDataDecoder(CMColor* colors,
                                                                CMMColorSpaceType space,
                                                                uint32_t entryStride,
                                                                uint32_t count) {
  // A step is a whole CMColor, though the layout covers just the first bytes of one.
  return Chooser<CMMMaxBits>(storage_, PixelCursor::OverList(count, sizeof(CMColor)), entryStride)
      .ForColors(colors, space);
}

CMMDataDecoder<CMMFloatBits>* CMMDataDecodeMaker::MakeFloatDataDecoder(
    const CMFloatBitmap& destination, CMMColorSpaceType space, uint32_t entryStride) {
  if (!AdmitBitmap(destination, space, "MakeFloatDataDecoder")) return nullptr;
  // The data object keeps destination.buffers, a pointer into the bitmap, so the bitmap must stay
  // alive while the decoder is used.
  return Chooser<CMMFloatBits>(storage_, PixelCursor(destination), entryStride)
      .Make(CMMFloatBitNChanData(destination));
}

CMMDataDecoder<CMMMaxBits>* CMMDataDecodeMaker::MakeGamutDecoder(const CMBitmap& results,
                                                                 uint32_t entryStride) {
  if (results.space != kCMLayoutGamut || results.pixelSize != 1) return nullptr;
  // Positions count bits here: a row of 10 bytes is a step of 80. Widening rowBytes before the
  // product matters, as 300,000,000 bytes make 2,400,000,000 bits, more than a signed 32-bit
  // number holds.
  const PixelCursor bits(results.width, results.height, 1,
                         ptrdiff_t{results.rowBytes} * kBitsPerByte);
  // CMM1Bit1ChanData has neither kServes nor Channels, so CodecChooser::Make could not take it.
  return storage_.Make<CMM1BitGamutDecoder>(CMM1Bit1ChanData(static_cast<uint8_t*>(results.image)),
                                            bits, entryStride);
}

CMMDataDecoder<CMMMaxBits>* CMMDataDecodeMaker::MakeGamutDecoder(uint8_t* results,
                                                                 uint32_t entryStride,
                                                                 uint32_t count) {
  if (results == nullptr) return nullptr;
  // The list has no row ends: 10 results fill one byte and the top two bits of the next, whose
  // other six bits become 0.
  return storage_.Make<CMM1BitGamutDecoder>(CMM1Bit1ChanData(results),
                                            PixelCursor::OverList(count, 1), entryStride);
}

}  // namespace lumivane::cmm
