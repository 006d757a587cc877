// Writes the six generic profiles into the folder given as the only argument.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "tools/generic_profiles/press.h"
#include "tools/icc/colorimetry.h"
#include "tools/icc/icc_builder.h"

namespace lumivane::icc {
namespace {

// The generic display is a studio monitor (EBU Tech. 3213), on which sRGB pictures look about
// right.
constexpr Primaries kGenericPrimaries = {{0.64, 0.33}, {0.29, 0.60}, {0.15, 0.06}, kD65};
constexpr double kGenericGamma = 2.2;
constexpr uint32_t kSRGBCurveEntries = 1024;

// Odd, so that the grays lie on grid points.
constexpr uint8_t kLabGridPoints = 25;
constexpr uint8_t kInkGridPoints = 11;

ProfileBuilder Display(const Primaries& primaries, const Bytes& curve) {
  ProfileBuilder profile(kCMClassDisplay, kCMSpaceRGB, kCMSpaceXYZ);
  profile.SetMatrixAndCurves(RGBToXYZ(primaries), curve);
  return profile.Set(kCMTagChromaticAdaptation, MatrixTag(AdaptationToD50(primaries.white)));
}

ProfileBuilder Gray() {
  return ProfileBuilder(kCMClassDisplay, kCMSpaceGray, kCMSpaceXYZ)
      .Set(kCMTagGrayCurve, GammaCurveTag(kGenericGamma));
}

// A connection space as device data: the smallest table that changes nothing.
ProfileBuilder ConnectionSpace(CMFourCC space) {
  const Bytes identity = Lut16Tag({3, 3, 2, [](const Values& values) { return values; }});
  return ProfileBuilder(kCMClassColorSpace, space, space)
      .Set(kCMTagAToB0, identity)
      .Set(kCMTagBToA0, identity);
}

// A table from Lab. Its lightness curve puts L* 100 on the last grid point, so paper gets no ink.
Bytes TableFromLab(uint8_t outputs, const std::function<Values(const Vector3&)>& mapping,
                   const LutCurves& output = {}) {
  constexpr double kWhite = 65280.0 / 65535;
  constexpr uint16_t kEntriesWithOneAtWhite = 258;
  const LutCurves input = {
      [](int channel, double value) { return channel == 0 ? value / kWhite : value; },
      kEntriesWithOneAtWhite};
  // The neutral code lies half a step above the middle grid point, which stands for it all the
  // same.
  const auto chroma = [](double value) { return std::lerp(-128, 128, value); };
  const Mapping fromGrid = [&](const Values& v) {
    return mapping({v[0] * 100, chroma(v[1]), chroma(v[2])});
  };
  return Lut16Tag({3, outputs, kLabGridPoints, fromGrid}, input, output);
}

// `blackLightness` is what L* 0 is lifted to, so that shadows keep their detail.
Bytes SeparationTable(double blackLightness) {
  return TableFromLab(4, [&](Vector3 lab) {
    lab[0] = std::lerp(blackLightness, 100, lab[0] / 100);
    const press::Inks inks = press::Separate(lab);
    return Values(inks.begin(), inks.end());
  });
}

// The grid holds each colour's distance from the gamut. Interpolation makes up a few units just
// inside the surface, which the output curve takes off again.
Bytes GamutTable() {
  constexpr double kFullScale = 128;
  constexpr double kTolerance = 3 / kFullScale;
  const auto distance = [](const Vector3& lab) {
    const Vector3 printed = press::Print(press::Separate(lab));
    return Values{std::hypot(lab[0] - printed[0], lab[1] - printed[1], lab[2] - printed[2]) /
                  kFullScale};
  };
  constexpr uint16_t kEntriesOneUnitApart = kFullScale + 1;
  return TableFromLab(1, distance,
                      {[](int, double value) { return value - kTolerance; }, kEntriesOneUnitApart});
}

ProfileBuilder Press() {
  const Mapping print = [](const Values& v) {
    return EncodeLab(press::Print({v[0], v[1], v[2], v[3]}), LabEncoding::kLegacy);
  };
  const Bytes toLab = Lut16Tag({4, 3, kInkGridPoints, print});
  const Bytes pleasing = SeparationTable(press::kBlackLightness);

  ProfileBuilder profile(kCMClassOutput, kCMSpaceCMYK, kCMSpaceLab);
  profile.Set(kCMTagAToB0, toLab).Set(kCMTagAToB1, toLab).Set(kCMTagAToB2, toLab);
  profile.Set(kCMTagBToA0, pleasing)
      .Set(kCMTagBToA1, SeparationTable(0))
      .Set(kCMTagBToA2, pleasing);
  return profile.Set(kCMTagGamut, GamutTable());
}

void Save(const std::filesystem::path& folder, const std::string& name, ProfileBuilder profile) {
  profile.Describe(name);
  profile.Header().creator = kCMProfileFileCreator;
  if (profile.Header().deviceClass == kCMClassOutput) {
    profile.Set(kCMTagWhitePoint, XYZTag(LabToXYZ(press::kPaperLab)));
  }
  const Bytes bytes = profile.Build();
  std::ofstream file;
  file.exceptions(std::ios::failbit | std::ios::badbit);
  file.open(folder / (name + ".icc"), std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  file.close();
}

void SaveAll(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  Save(folder, "sRGB Profile",
       Display(kSRGBPrimaries, SampledCurveTag(SRGBToLinear, kSRGBCurveEntries)));
  Save(folder, "Generic RGB Profile", Display(kGenericPrimaries, GammaCurveTag(kGenericGamma)));
  Save(folder, "Generic Gray Profile", Gray());
  Save(folder, "Generic XYZ Profile", ConnectionSpace(kCMSpaceXYZ));
  Save(folder, "Generic Lab Profile", ConnectionSpace(kCMSpaceLab));
  Save(folder, "Generic CMYK Profile", Press());
}

}  // namespace
}  // namespace lumivane::icc

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_generic_profiles FOLDER\n";
    return 2;
  }
  try {
    lumivane::icc::SaveAll(argv[1]);
  } catch (const std::exception& failure) {
    std::cerr << "cannot write the profiles to " << argv[1] << ": " << failure.what() << '\n';
    return 1;
  }
}
