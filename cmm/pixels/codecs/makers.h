// The makers choose the codec that serves a store of pixels, and build it inside themselves.
//
// A maker holds one codec, which lives as long as the maker. `space` is the colour space at that
// end of the chain. The answer is null when the store does not fit that space or no codec serves it
// with that buffer; a bitmap whose layout is unknown, or whose strides are not whole samples,
// throws kCMUnsupportedLayout.
#pragma once

#include "cmm/core/runtime/job.h"
#include "cmm/core/runtime/samples.h"
#include "cmm/pixels/codecs/codec.h"
#include "cmm/pixels/fixed_storage.h"

namespace lumivane::cmm {

using CodecStorage = FixedStorage<512>;

// Whether there are codecs between this layout and the 8-bit buffer.
bool Serves8BitBuffer(CMPixelLayout space);

class CMMDataEncodeMaker {
 public:
  // For the three integer buffers. Keeps `runtime`, which may be null, off the vector unit unless
  // the pixels have 24 or 32 bits.
  template <class Buffer>
  CMMDataEncoder<Buffer>* MakeDataEncoder(const CMBitmap& source, CMMRuntimeInfo* runtime,
                                          CMMColorSpaceType space, uint32_t entryStride);

  CMMDataEncoder<CMMMaxBits>* MakeDataEncoder(const CMColor* colors, CMMColorSpaceType space,
                                              uint32_t entryStride, uint32_t count);

  // `source` must outlive the codec.
  CMMDataEncoder<CMMFloatBits>* MakeFloatDataEncoder(const CMFloatBitmap& source,
                                                     CMMColorSpaceType space, uint32_t entryStride);

 private:
  CodecStorage storage_;
};

// The same for destinations.
class CMMDataDecodeMaker {
 public:
  template <class Buffer>
  CMMDataDecoder<Buffer>* MakeDataDecoder(const CMBitmap& destination, CMMRuntimeInfo* runtime,
                                          CMMColorSpaceType space, uint32_t entryStride);

  CMMDataDecoder<CMMMaxBits>* MakeDataDecoder(CMColor* colors, CMMColorSpaceType space,
                                              uint32_t entryStride, uint32_t count);

  CMMDataDecoder<CMMFloatBits>* MakeFloatDataDecoder(const CMFloatBitmap& destination,
                                                     CMMColorSpaceType space, uint32_t entryStride);

  // Null unless the layout is exactly kCMLayoutGamut, with pixels of one bit.
  CMMDataDecoder<CMMMaxBits>* MakeGamutDecoder(const CMBitmap& results, uint32_t entryStride);
  // Null for null `results`.
  CMMDataDecoder<CMMMaxBits>* MakeGamutDecoder(uint8_t* results, uint32_t entryStride,
                                               uint32_t count);

 private:
  CodecStorage storage_;
};

}  // namespace lumivane::cmm
