// The profiles that are measured, and the worlds between them.
#pragma once

#include <filesystem>

#include "lumivane/lumivane.h"
#include "platform/objects/ref.h"

namespace lumivane::bench {

using Path = std::filesystem::path;
using World = Ref<CMColorWorldObject>;

// A private LUMIVANE_ROOT, made on the first call.
const Path& Root();

// Throws unless `status` is 0.
void Expect(CMStatus status, const char* call);

// All are generic profiles but the wide display, which has other primaries than they. Between equal
// primaries there is no matrix left to measure.
enum class Profile { kSRGB, kGammaRGB, kWideGammaRGB, kGray, kCMYK };

Path PathOf(Profile profile);

// Opens both profiles, and makes a world of the default quality.
World MakeWorld(Profile source, Profile destination);

}  // namespace lumivane::bench
