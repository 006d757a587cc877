// What the library puts on each profile that it makes: its marks, the date and a rights notice.
#pragma once

#include <string>

#include "lumivane/icc.h"

namespace lumivane {

// Names the library as maker and CMM. The date is left 0.
icHeader OwnHeader(uint32_t version, CMFourCC deviceClass, CMFourCC dataSpace,
                   CMFourCC connectionSpace);

// All zero when the time cannot be had.
CMDateTime LocalTime();

std::string RightsNotice(const CMDateTime& date);

}  // namespace lumivane
