/*
 * Finds the file of each profile, opens it through the library and joins two of them in a world,
 * turning any status but success into an exception. The wide display has no file of its own, so it
 * is built and saved below Root() when first asked for.
 */
#include "bench/worlds.h"

#include <stdexcept>

#include "tests/support/sample_profiles.h"

namespace lumivane::bench {
namespace {

Path SaveWideDisplay() {
  Path path = Root() / "wide.icc";
  test::WriteFile(path, test::WideProfile().Build());
  return path;
}

Ref<CMProfile> Open(Profile which) {
  const CMProfileLocation location = test::PathLocation(PathOf(which));
  Ref<CMProfile> profile;
  Expect(CMOpenProfile(profile.Out(), &location), "CMOpenProfile");
  return profile;
}

}  // namespace

void Expect(CMStatus status, const char* call) {
  if (status != kCMSuccess) throw std::runtime_error(call + (" gave " + std::to_string(status)));
}

Path PathOf(Profile profile) {
  switch (profile) {
    case Profile::kSRGB:
      return GENERIC_PROFILES "/sRGB Profile.icc";
    case Profile::kGammaRGB:
      return GENERIC_PROFILES "/Generic RGB Profile.icc";
    case Profile::kGray:
      return GENERIC_PROFILES "/Generic Gray Profile.icc";
    case Profile::kCMYK:
      return GENERIC_PROFILES "/Generic CMYK Profile.icc";
    case Profile::kWideGammaRGB:
      break;
  }
  // Saved once, since later calls reuse the path.
  static const Path wide = SaveWideDisplay();
  return wide;
}

World MakeWorld(Profile source, Profile destination) {
  World world;
  // Both opened profiles are temporaries that last until this statement ends, so they are alive
  // throughout the call.
  Expect(NCWNewColorWorld(world.Out(), Open(source).get(), Open(destination).get()),
         "NCWNewColorWorld");
  return world;
}

}  // namespace lumivane::bench
