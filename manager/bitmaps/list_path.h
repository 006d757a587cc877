// Serves a bitmap through a CMM's entries for colour lists, some rows at a time.
#pragma once

#include "lumivane/worlds.h"

namespace lumivane {

struct BitmapJob {
  CMColorWorld world;
  CMBitmap source;
  CMBitmap destination;  // of a check: the gamut bits
  CMBitmapCallBackUPP progress;
  void* refCon;
};

enum class ListMode { kMatch, kCheck };

// The bitmaps are valid and have the same dimensions. Throws kCMSpaceMismatch unless they suit the
// world's ends.
void MatchOrCheckMap(ListMode mode, BitmapJob job);

}  // namespace lumivane
