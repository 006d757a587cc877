// Older display profiles brought their colorants to D50 by other methods than Bradford's, and do
// not say by which. The method shows when undoing it gives the primaries of a known display.
#pragma once

#include <optional>

#include "platform/math/matrix3.h"

namespace lumivane::cmm {

// The XYZ of red, green and blue.
using ColorantValues = std::array<Vector3, 3>;

// The colorants as Bradford adaptation from `white` would have made them; nothing when it did.
// Throws kCMMalformedProfile for a white that cannot be adapted from.
std::optional<ColorantValues> AdjustedColorants(const ColorantValues& colorants,
                                                const Vector3& white);

}  // namespace lumivane::cmm
