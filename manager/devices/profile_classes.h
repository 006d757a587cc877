#pragma once

#include "lumivane/icc.h"

namespace lumivane {

// Whether the profile says what the values of its data space mean, as links, abstract profiles and
// lists of named colours do not.
inline bool DescribesColorSpace(const icHeader& header) {
  return header.deviceClass == kCMClassInput || header.deviceClass == kCMClassDisplay ||
         header.deviceClass == kCMClassOutput || header.deviceClass == kCMClassColorSpace;
}

}  // namespace lumivane
