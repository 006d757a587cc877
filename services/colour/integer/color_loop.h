// What the integer conversions share. Their rounding is part of the interface: no result that is in
// range may ever change by a bit.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "lumivane/conversions.h"

namespace lumivane {

// The words of a colour, in numbers so wide that no step of a conversion wraps: in 32 bits the
// formulas overflow for colours well above the white, and a wrapped sum would make a bright colour
// dark. What does not fit is clipped and reported instead.
using Components = std::array<int64_t, 3>;

// Holds components to their ranges, and remembers that it had to.
class Clipper {
 public:
  int64_t operator()(int64_t value, int64_t largest = UINT16_MAX) {
    const int64_t held = std::clamp<int64_t>(value, 0, largest);
    if (held != value) Note();
    return held;
  }

  void Note() { status_ = kCMComponentClipped; }
  CMStatus Status() const { return status_; }

 private:
  CMStatus status_ = kCMSuccess;
};

inline Components ComponentsOf(const uint16_t* words) { return {words[0], words[1], words[2]}; }

inline bool HasArrays(const void* source, const void* destination, uint32_t count) {
  return count == 0 || (source != nullptr && destination != nullptr);
}

// `convert` answers an array with as many components as the destination's space has. Their low 16
// bits are stored.
template <class Convert>
CMStatus ConvertColors(const CMColor* source, CMColor* destination, uint32_t count,
                       Convert convert) {
  if (!HasArrays(source, destination, count)) return kCMBadParameter;
  for (uint32_t i = 0; i < count; ++i) {
    std::ranges::copy(convert(ComponentsOf(source[i].words)), destination[i].words);
  }
  return kCMSuccess;
}

// The same for a conversion that may clip.
template <class Convert>
CMStatus ConvertAndClip(const CMColor* source, CMColor* destination, uint32_t count,
                        Convert convert) {
  Clipper clip;
  const CMStatus status = ConvertColors(
      source, destination, count, [&](const Components& color) { return convert(color, clip); });
  return status != kCMSuccess ? status : clip.Status();
}

}  // namespace lumivane
