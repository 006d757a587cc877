// The drivers, which take one job through encoder, chain and decoder on the calling thread.
//
// None lets an exception out. kCMUnsupportedLayout always comes before the first byte of the
// destination changes; after any other failure, what was written stays written.
#pragma once

#include "cmm/core/runtime/exception.h"
#include "cmm/core/runtime/job.h"

namespace lumivane::cmm {

// Source and destination may overlap in any way. Answers kCMBadDestinationBitmap when their
// dimensions differ and kCMCancelled when the job's notifier asks to stop.
CMMErr CMMProcessBitmap(CMMBitmapParams* job) noexcept;

// Whether that driver has to read the job's source from a copy, the one thing that it allocates.
bool NeedsSourceCopy(const CMMBitmapParams& job);

// As CMMProcessBitmap, for the job's float bitmaps.
CMMErr CMMProcessFloatBitmap(CMMBitmapParams* job) noexcept;

CMMErr CMMProcessColors(CMMColorParams* job) noexcept;

}  // namespace lumivane::cmm
