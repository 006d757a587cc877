/*
 * Converts a list of colours in place: both makers are given the same array, and the chain runs
 * between the two ends that they make.
 */
#include "cmm/pixels/codecs/makers.h"
#include "cmm/pixels/drivers/chunk_loop.h"
#include "cmm/pixels/drivers/drivers.h"

namespace lumivane::cmm {

CMMErr CMMProcessColors(CMMColorParams* job) noexcept {
  return Guarded([&] {
    const CMMColorWorldData& world = *job->world;
    const uint32_t entryStride = world.matchChannels + 1;
    CMMDataEncodeMaker encodeMaker;
    CMMDataDecodeMaker decodeMaker;
    auto* encoder =
        encodeMaker.MakeDataEncoder(job->colors, world.sourceSpace, entryStride, job->count);
    auto* decoder =
        decodeMaker.MakeDataDecoder(job->colors, world.destinationSpace, entryStride, job->count);
    // Without a chain the job ends here, before any chunk is encoded.
    if (job->sequence == nullptr) return;
    CMMEncoDec<CMMMaxBits>(encoder, decoder).Run(job->sequence, job->runtime);
  });
}

}  // namespace lumivane::cmm
