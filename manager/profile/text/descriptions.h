#pragma once

#include "lumivane/base.h"

namespace lumivane {

// The throwing form of CMGetProfileDescriptions. With `fillIn`, which needs an ASCII buffer, the
// ASCII text stands in for forms that are empty.
void GetProfileDescriptions(CMProfileRef profile, char* ascii, uint32_t* asciiCount,
                            uint8_t* scriptName, uint16_t* scriptCode, uint16_t* unicode,
                            uint32_t* unicodeCount, bool fillIn);

}  // namespace lumivane
