#include "bench/worlds.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "tools/icc/colorimetry.h"

namespace lumivane::bench {
namespace {

Path MakeRoot() {
  std::string name = std::filesystem::temp_directory_path() / "lumivane-bench-XXXXXX";
  if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("cannot make " + name);
  setenv("LUMIVANE_ROOT", name.c_str(), 1);
  return name;
}

Path SaveWideDisplay() {
  constexpr icc::Primaries kPrimaries = {{0.68, 0.32}, {0.22, 0.70}, {0.14, 0.05}, icc::kD65};
  constexpr double kGamma = 2.2;
  const Bytes bytes = icc::ProfileBuilder(kCMClassDisplay, kCMSpaceRGB, kCMSpaceXYZ)
                          .SetMatrixAndCurves(icc::RGBToXYZ(kPrimaries), icc::GammaCurveTag(kGamma))
                          .Describe("Wide display")
                          .Build();
  Path path = Root() / "wide.icc";
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::ssize(bytes));
  return path;
}

Ref<CMProfile> Open(Profile which) {
  CMProfileLocation location{kLocationPath, {}};
  PathOf(which).native().copy(location.body.path, sizeof location.body.path - 1);
  Ref<CMProfile> profile;
  Expect(CMOpenProfile(profile.Out(), &location), "CMOpenProfile");
  return profile;
}

}  // namespace

const Path& Root() {
  static const Path root = MakeRoot();
  return root;
}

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
  static const Path wide = SaveWideDisplay();
  return wide;
}

World MakeWorld(Profile source, Profile destination) {
  World world;
  Expect(NCWNewColorWorld(world.Out(), Open(source).get(), Open(destination).get()),
         "NCWNewColorWorld");
  return world;
}

}  // namespace lumivane::bench
