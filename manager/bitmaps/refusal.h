#pragma once

#include "lumivane/base.h"

namespace lumivane {

// Whether the library, with this status, turns a bitmap job down before it writes anything.
constexpr bool IsRefusal(CMStatus status) {
  return status == kCMUnsupportedLayout || status == kCMSpaceMismatch ||
         status == kCMBadSourceBitmap || status == kCMBadDestinationBitmap;
}

}  // namespace lumivane
