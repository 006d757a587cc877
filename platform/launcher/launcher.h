// Starting applications, which are registered as lumivane/defaults.h describes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "lumivane/base.h"

namespace lumivane {

struct LaunchParameter {
  CMFourCC type;
  uint32_t value;
};

// The real path of the executable, from the first library folder that may hold code and has a
// trusted one (MayHoldCode of folders.h, TrustedPath of trust.h). Throws kCMFileNotFound.
std::string FindApplication(std::string_view identifier);

// Returns once the application runs, in a session of its own and with none of the caller's files
// but the standard three.
void LaunchApplication(const std::string& path, std::optional<LaunchParameter> parameter);

}  // namespace lumivane
