#include <algorithm>
#include <cstdlib>

#include "cmm/core/runtime/preferences.h"
#include "cmm/core/runtime/trace.h"
#include "cmm/pixels/codecs/makers.h"
#include "cmm/pixels/drivers/chunk_loop.h"
#include "cmm/pixels/drivers/drivers.h"
#include "cmm/pixels/layouts/overlap.h"
#include "cmm/pixels/layouts/space_codes.h"

namespace lumivane::cmm {
namespace {

// 0 without a chain.
int32_t ChainPrecision(const CMMBitmapParams& job) {
  uint32_t precision = 0;
  for (const CMMConvNode& node : Chain(job.sequence)) {
    precision = std::max<uint32_t>(precision, node.GetPrecision());
  }
  if (job.world->bpcActive && precision != 0 && precision < kPrecisionMax &&
      secure_getenv("ZELPHCMM_BPCPRECISION") == nullptr) {
    if (TracingJobs()) Trace("Blac kPoint Compensation set to CMMMaxBits\n");
    precision = kPrecisionMax;
  }
  return static_cast<int32_t>(precision);
}

// The most that a layout, a node or the preference asks for. The preference may be any number.
int32_t CMMChoosePrecision(const CMMBitmapParams& job) {
  const int32_t source = CMMGetPrecisionFromSpace(job.source->space);
  const int32_t destination = CMMGetPrecisionFromSpace(job.destination->space);
  return std::max({source, destination, ChainPrecision(job), GetPrefs().precision.load()});
}

// In place and without a chain there is nothing to do. Plain 8-bit pixels with alpha still make
// their way through the codecs, and their progress is reported.
bool ChangesNothing(const CMMBitmapParams& job) {
  return job.sequence == nullptr && IsInPlace(*job.source, *job.destination) &&
         (!CMMAlphaCopierMaker::HasAlphaChannel(*job.source) ||
          CMMDataCopierMaker::CanCopy(job.sequence, *job.destination, *job.source));
}

template <class Buffer>
void Process(CMMBitmapParams& job, const CMBitmap& source, uint32_t entryStride,
             int32_t precision) {
  const CMBitmap& destination = *job.destination;
  CMMDataEncodeMaker encodeMaker;
  CMMDataDecodeMaker decodeMaker;
  CMMEncoDec<Buffer> ends{encodeMaker.MakeDataEncoder<Buffer>(source, &job.runtime,
                                                              job.world->sourceSpace, entryStride),
                          decodeMaker.MakeDataDecoder<Buffer>(
                              destination, &job.runtime, job.world->destinationSpace, entryStride)};
  if (ChangesNothing(job)) return;

  CMMAlphaCopierMaker alphaMaker;
  CMMDataCopierMaker dataMaker;
  CMMDataCopier* dataCopier = dataMaker.MakeDataCopier(job.sequence, destination, source);
  Require(dataCopier != nullptr || precision <= static_cast<int32_t>(kPrecisionFloat),
          kCMUnsupportedLayout);
  ends.SetCopiers(alphaMaker.MakeAlphaCopier(destination, source), dataCopier);
  ends.Run(job.sequence, job.runtime, job.notifier);
}

}  // namespace

bool NeedsSourceCopy(const CMMBitmapParams& job) {
  const Overlap overlap = FindOverlap(*job.source, *job.destination);
  if (overlap == Overlap::kNone) return false;
  // The data copier has written all colours before the first alpha is read.
  return overlap == Overlap::kTangled ||
         (CMMDataCopierMaker::CanCopy(job.sequence, *job.destination, *job.source) &&
          !ChangesNothing(job));
}

CMMErr CMMProcessBitmap(CMMBitmapParams* job) noexcept {
  return Guarded([&] {
    Require(job->source != nullptr && job->destination != nullptr, kCMUnsupportedLayout);
    CountPixels(*job->source, *job->destination);
    const int32_t precision = CMMChoosePrecision(*job);

    CMBitmap source = *job->source;
    const auto copy = NeedsSourceCopy(*job) ? Duplicate(source) : nullptr;

    // The nearest precision that both codecs serve: none serves float, and not all serve 8 bits.
    const uint32_t entryStride = job->world->matchChannels + 1;
    if (precision == kPrecision8Bits && Serves8BitBuffer(source.space) &&
        Serves8BitBuffer(job->destination->space)) {
      Process<CMM8Bits>(*job, source, CMM8Bits::kStride, precision);
    } else if (precision <= static_cast<int32_t>(kPrecisionMin)) {
      Process<CMMMinBits>(*job, source, entryStride, precision);
    } else {
      Process<CMMMaxBits>(*job, source, entryStride, precision);
    }
  });
}

}  // namespace lumivane::cmm
