/*
 * Converts one float bitmap to another through the shared chunk loop. It first settles whether the
 * source must be read from a copy, then builds both ends and the optional copiers on that source.
 * The makers are locals because they hold what they make, and so must outlive the run.
 */
#include "cmm/pixels/codecs/makers.h"
#include "cmm/pixels/drivers/chunk_loop.h"
#include "cmm/pixels/drivers/drivers.h"
#include "cmm/pixels/layouts/float_layout.h"
#include "cmm/pixels/layouts/overlap.h"

namespace lumivane::cmm {

CMMErr CMMProcessFloatBitmap(CMMBitmapParams* job) noexcept {
  return Guarded([&] {
    Require(job->floatSource != nullptr && job->floatDestination != nullptr, kCMUnsupportedLayout);
    const CMMColorWorldData& world = *job->world;
    const CMFloatBitmap& destination = *job->floatDestination;
    // A record of its own, since Duplicate redirects the plane pointers and the caller's must stay
    // as they are.
    CMFloatBitmap source = *job->floatSource;
    const uint32_t pixels = CountPixels(source, destination);

    // Only the spaces that the makers will accept are sure to have a known number of planes.
    const bool tangled = pixels != 0 && ColorSpaceOf(source) == world.sourceSpace &&
                         ColorSpaceOf(destination) == world.destinationSpace &&
                         FindOverlap(source, destination) == Overlap::kTangled;
    // Held only to keep the block alive until Run returns; `source` already points into it.
    const auto copy = tangled ? Duplicate(source) : nullptr;

    const uint32_t entryStride = world.matchChannels + 1;
    CMMDataEncodeMaker encodeMaker;
    CMMDataDecodeMaker decodeMaker;
    CMMEncoDec<CMMFloatBits> ends{
        encodeMaker.MakeFloatDataEncoder(source, world.sourceSpace, entryStride),
        decodeMaker.MakeFloatDataDecoder(destination, world.destinationSpace, entryStride)};

    CMMAlphaCopierMaker alphaMaker;
    CMMDataCopierMaker dataMaker;
    ends.SetCopiers(alphaMaker.MakeFloatAlphaCopier(destination, source),
                    dataMaker.MakeFloatDataCopier(job->sequence, destination, source));
    ends.Run(job->sequence, job->runtime, job->notifier);
  });
}

}  // namespace lumivane::cmm
