// Inside the plug-in a failure is thrown; its entry points turn it into their status.
#pragma once

#include "lumivane/base.h"

namespace tiff_plugin {

struct Failure {
  CMStatus status;
};

inline constexpr CMStatus kNotTIFF = kCMNoImagePlugin;
inline constexpr CMStatus kDamaged = kCMIOFailure;
inline constexpr CMStatus kUnsupported = kCMUnsupportedLayout;

inline void Require(bool condition, CMStatus otherwise) {
  if (!condition) throw Failure{otherwise};
}

inline void Check(CMStatus status) { Require(status == kCMSuccess, status); }

}  // namespace tiff_plugin
