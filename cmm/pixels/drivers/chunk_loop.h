// The loop that every driver runs, and the checks that come before it.
#pragma once

#include <utility>

#include "cmm/core/runtime/conv_node.h"
#include "cmm/pixels/codecs/codec.h"
#include "cmm/pixels/copiers/copiers.h"
#include "cmm/pixels/drivers/notifiers.h"
#include "platform/base/numeric.h"

namespace lumivane::cmm {

// Throws unless the two have the same dimensions and their pixels can be counted in 32 bits.
template <class Bitmap>
uint32_t CountPixels(const Bitmap& source, const Bitmap& destination) {
  Require(std::in_range<uint32_t>(source.width) && std::in_range<uint32_t>(source.height),
          kCMBadSourceBitmap);
  Require(source.width == destination.width && source.height == destination.height,
          kCMBadDestinationBitmap);
  return CheckedMultiply(source.width, source.height, kCMBadDestinationBitmap);
}

// The two ends of one run. They live in their makers.
template <class Buffer>
class CMMEncoDec {
 public:
  // Throws kCMUnsupportedLayout when a maker found no codec.
  CMMEncoDec(CMMDataEncoder<Buffer>* encoder, CMMDataDecoder<Buffer>* decoder)
      : encoder_(encoder), decoder_(decoder) {
    Require(encoder != nullptr && decoder != nullptr, kCMUnsupportedLayout);
  }

  // Either may be null.
  void SetCopiers(CMMAlphaCopier* alphaCopier, CMMDataCopier* dataCopier) {
    alphaCopier_ = alphaCopier;
    dataCopier_ = dataCopier;
  }

  // Throws what a node throws, and kCMCancelled. A data copier does the whole job unannounced.
  void Run(const CMMConvNode* chain, CMMRuntimeInfo& runtime,
           CMMProgressNotifier* notifier = nullptr) const {
    uint32_t remaining = encoder_->Total();
    if (dataCopier_ != nullptr) {
      dataCopier_->Copy(remaining);
      if (alphaCopier_ != nullptr) alphaCopier_->Copy(remaining);
      return;
    }

    Require(notifier == nullptr || !notifier->Start(remaining), kCMCancelled);
    if (remaining < kFewestForVectorUnit) runtime.vectorUnit = false;

    Buffer buffer;
    while (remaining != 0) {
      const Chunk chunk = encoder_->DoEncode(buffer);
      RunChain(chain, buffer, &runtime, encoder_->EntryStride(), chunk.entries);
      // After the nodes, which may still fail, and before a decoder that premultiplies needs it.
      if (alphaCopier_ != nullptr) alphaCopier_->Copy(chunk.pixels);
      decoder_->DoDecode(buffer, chunk);
      remaining -= chunk.pixels;
      Require(notifier == nullptr || !notifier->Update(remaining), kCMCancelled);
    }
  }

 private:
  static constexpr uint32_t kFewestForVectorUnit = 1024;

  CMMDataEncoder<Buffer>* encoder_;
  CMMDataDecoder<Buffer>* decoder_;
  CMMAlphaCopier* alphaCopier_ = nullptr;
  CMMDataCopier* dataCopier_ = nullptr;
};

}  // namespace lumivane::cmm
