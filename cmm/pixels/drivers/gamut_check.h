// Runs a world's check chain on the calling thread, and sets one bit for each colour out of gamut.
//
// Both answer kCMNoGamutCheck for a world without a check chain, and let no exception out.
#pragma once

#include "cmm/core/runtime/exception.h"
#include "cmm/core/runtime/job.h"

namespace lumivane::cmm {

// `notifier` may be null.
CMMErr CheckBitmapGamut(const CMMColorWorldData& world, const CMBitmap* source, CMBitmap* result,
                        CMMProgressNotifier* notifier) noexcept;

// `result` has room for (count + 7) / 8 bytes.
CMMErr CheckColorsGamut(const CMMColorWorldData& world, const CMColor* colors, uint32_t count,
                        uint8_t* result) noexcept;

}  // namespace lumivane::cmm
