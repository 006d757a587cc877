// The preferences store (see lumivane/preferences.h): one settings file for each owner and scope.
#pragma once

#include <string>

#include "lumivane/preferences.h"
#include "platform/preferences/settings_file.h"

namespace lumivane {

// The file of the preferences that belong to no particular program.
std::string GlobalPreferences(PXScopeConstant user, PXScopeConstant host);

// That of the running program's.
std::string ProgramPreferences(PXScopeConstant user, PXScopeConstant host);

}  // namespace lumivane
