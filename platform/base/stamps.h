// What the library puts on each profile that it makes: the date and a rights notice.
#pragma once

#include <string>

#include "lumivane/icc.h"

namespace lumivane {

// All zero when the time cannot be had.
CMDateTime LocalTime();

std::string RightsNotice(const CMDateTime& date);

}  // namespace lumivane
