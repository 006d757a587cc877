// The profiles that are measured, and the worlds between them.
#pragma once

#include <filesystem>

#include "lumivane/lumivane.h"
#include "platform/objects/ref.h"
#include "tests/support/sandbox.h"

namespace lumivane::bench {

using Path = std::filesystem::path;
using World = Ref<CMColorWorldObject>;
using test::Root;

// Throws unless `status` is 0.
void Expect(CMStatus status, const char* call);

// All are generic profiles but the wide display: floats are measured between two gamma curves.
enum class Profile { kSRGB, kGammaRGB, kWideGammaRGB, kGray, kCMYK };

Path PathOf(Profile profile);

// Opens both profiles, and makes a world of the default quality.
World MakeWorld(Profile source, Profile destination);

}  // namespace lumivane::bench
