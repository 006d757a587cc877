#pragma once

#include <span>

#include "lumivane/base.h"
#include "platform/base/status.h"

namespace lumivane {

// The throwing form of CMGetProfileDescriptions. With `fillIn`, which needs an ASCII buffer, the
// ASCII text stands in for forms that are empty.
void GetProfileDescriptions(CMProfileRef profile, char* ascii, uint32_t* asciiCount,
                            uint8_t* scriptName, uint16_t* scriptCode, uint16_t* unicode,
                            uint32_t* unicodeCount, bool fillIn);

// A text of CMSetProfileDescriptions, with its terminator; empty when there is no more than that.
// Throws kCMBadParameter for one that does not end in a terminator.
template <class Unit>
std::span<const Unit> TerminatedText(const Unit* text, uint32_t count) {
  if (text == nullptr || count == 0) return {};
  Require(text[count - 1] == 0, kCMBadParameter);
  return {text, count == 1 ? 0 : count};
}

}  // namespace lumivane
