/*
 * Runs the world's check chain over a bitmap or a list of colours, with a decoder that writes
 * gamut results instead of colours. Both entries first require a check chain and take their entry
 * stride from its own channel count, not from that of the match chain. They meet in RunCheck,
 * which starts the chunk loop.
 */
#include "cmm/pixels/drivers/gamut_check.h"

#include "cmm/pixels/codecs/makers.h"
#include "cmm/pixels/drivers/chunk_loop.h"
#include "cmm/pixels/layouts/overlap.h"

namespace lumivane::cmm {
namespace {

void RunCheck(const CMMColorWorldData& world, const CMMEncoDec<CMMMaxBits>& ends,
              CMMProgressNotifier* notifier) {
  // A fresh record for each check, because the loop clears `vectorUnit` for a run of fewer than
  // 1024 pixels and the world must not change.
  CMMRuntimeInfo runtime{.vectorUnit = world.useVectorUnit, .timing = world.timing};
  ends.Run(world.checkSequence, runtime, notifier);
}

}  // namespace

CMMErr CheckBitmapGamut(const CMMColorWorldData& world, const CMBitmap* source, CMBitmap* result,
                        CMMProgressNotifier* notifier) noexcept {
  return Guarded([&] {
    Require(world.checkSequence != nullptr, kCMNoGamutCheck);
    Require(source != nullptr && result != nullptr, kCMUnsupportedLayout);
    // Called for its checks alone; the loop takes its total from the encoder.
    CountPixels(*source, *result);
    CMBitmap pixels = *source;
    const auto copy =
        FindOverlap(pixels, *result) == Overlap::kTangled ? Duplicate(pixels) : nullptr;

    const uint32_t entryStride = world.checkChannels + 1;
    CMMDataEncodeMaker encodeMaker;
    CMMDataDecodeMaker decodeMaker;
    RunCheck(
        world,
        {encodeMaker.MakeDataEncoder<CMMMaxBits>(pixels, nullptr, world.sourceSpace, entryStride),
         decodeMaker.MakeGamutDecoder(*result, entryStride)},
        notifier);
  });
}

CMMErr CheckColorsGamut(const CMMColorWorldData& world, const CMColor* colors, uint32_t count,
                        uint8_t* result) noexcept {
  return Guarded([&] {
    Require(world.checkSequence != nullptr, kCMNoGamutCheck);
    const uint32_t entryStride = world.checkChannels + 1;
    CMMDataEncodeMaker encodeMaker;
    CMMDataDecodeMaker decodeMaker;
    RunCheck(world,
             {encodeMaker.MakeDataEncoder(colors, world.sourceSpace, entryStride, count),
              decodeMaker.MakeGamutDecoder(result, entryStride, count)},
             nullptr);
  });
}

}  // namespace lumivane::cmm
