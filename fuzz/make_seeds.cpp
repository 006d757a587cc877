// Writes the fuzzers' first inputs below the folder given as the only argument: small profiles of
// every class and tag type, a profile cache, and preferences files.
#include <iostream>

#include "fuzz/stored_files.h"
#include "platform/base/big_endian_writer.h"
#include "platform/objects/ref.h"
#include "tests/support/sample_profiles.h"

namespace lumivane::fuzz {
namespace {

using namespace icc;
using namespace test;

// An RGB printer with every element of the version-4 tables, on an uneven grid.
ProfileBuilder AllElementsProfile() {
  const std::vector<Bytes> curves = {ParametricCurveTag(4, {2, 1, 0, 0.5, 0.1, 0, 0}),
                                     SampledCurveTag(SRGBToLinear, 5),
                                     ParametricCurveTag(2, {2, 1, -0.1, 0.1})};
  LutElements elements = {3,           3,      curves,    Diagonal({1, 0.9, 0.8}),
                          {0, 0.1, 0}, curves, {2, 3, 4}, [](const Values& v) { return v; },
                          1,           curves};
  ProfileBuilder profile(kCMClassOutput, kCMSpaceRGB, kCMSpaceLab, kCMProfileVersion4);
  profile.Describe("All elements").Set(kCMTagAToB0, LutTag(kCMTypeLutAToB, elements));
  elements.sampleBytes = 2;
  return profile.Set(kCMTagBToA0, LutTag(kCMTypeLutBToA, elements))
      .Set(kCMTagPreview0, profile.Tag(kCMTagBToA0));
}

// A display as the framework makes them, with the private tags that the generators copy.
ProfileBuilder OwnDisplayProfile() {
  ProfileBuilder profile = WideProfile(1.8);
  profile.Header().cmmType = profile.Header().creator = kCMBuiltInCMM;
  profile.Header().manufacturer = kCMBuiltInCMM;
  profile.Header().platform = kCMPlatformSignature;
  profile.Set(kCMTagTechnology, BigEndianWriter().TagType(FourCC("sig ")).U32(1).Finish());
  BigEndianWriter gamma;
  gamma.TagType(kCMTypeDisplayGamma).U32(kCMGammaTypeTable).U16(3).U16(5).U16(2);
  profile.Set(kCMTagDisplayGamma, gamma.Array(std::vector<uint16_t>(15, 0x8000)).Finish());
  profile.Set(kCMTagWhitePoint, XYZTag({0.95, 1, 1.09}))
      .Set(kCMTagBlackPoint, XYZTag({0.01, 0.01, 0.01}));
  profile.Set(kCMTagLocalizedDescription, LocalizedTextTag({{"enUS", u"Own"}, {"deDE", u"Eigen"}}));
  profile.Set(kCMTagManufacturerDescription, DescriptionTag("Maker"))
      .Set(kCMTagModelDescription, TextTag("Model"));
  for (const CMFourCC tag : {FourCC("ps2s"), FourCC("psd0"), FourCC("psvm")}) {
    profile.Set(tag,
                BigEndianWriter().TagType(FourCC("data")).U32(0).Text("[/DeviceRGB]").Finish());
  }
  return profile;
}

ProfileBuilder As(CMFourCC deviceClass, CMFourCC connectionSpace, ProfileBuilder profile) {
  profile.Header().deviceClass = deviceClass;
  profile.Header().connectionSpace = connectionSpace;
  return profile;
}

std::vector<ProfileBuilder> Profiles() {
  const Bytes embedded = EmbeddedProfileStep(kCMTransformDeviceToPCS, WideProfile().Build());
  std::vector<ProfileBuilder> profiles = {
      MatrixProfile(),
      MatrixProfileV4(),
      WideProfile(),
      GrayProfile(),
      GrayProfile(1, kCMSpaceLab),
      TableRGBProfile(),
      TableRGBProfileV4(),
      AbstractProfile(),
      LinkProfile(),
      NamedColorProfile(),
      AllElementsProfile(),
      OwnDisplayProfile(),
      MatrixProfileV4().Set(kCMTagChromaticAdaptation, MatrixTag(AdaptationToD50(kD65))),
      ContainerProfile(kCMSpaceGray, kCMSpaceXYZ, {DeviceStep(FourCC("gTor")), embedded}),
      ContainerProfile(kCMSpaceRGB, kCMSpaceXYZ,
                       {DeviceStep(FourCC("rToc")), DeviceStep(FourCC("cTor")), embedded}),
      ContainerProfile(kCMSpaceRGB, kCMSpaceGray, {DeviceStep(FourCC("rTog"))}),
      As(kCMClassInput, kCMSpaceXYZ, WideProfile()),
      As(kCMClassOutput, kCMSpaceLab, GrayProfile()),
      As(kCMClassOutput, kCMSpaceXYZ,
         GrayProfile().Set(kCMTagGrayCurve, SampledCurveTag(SRGBToLinear, 9))),
      As(kCMClassOutput, kCMSpaceXYZ, TableRGBProfile()),
      As(kCMClassColorSpace, kCMSpaceLab, ChannelsProfile(kCMSpaceLab, 3)),
      As(kCMClassNamedColor, kCMSpaceXYZ, NamedColorProfile()),
      ChannelsProfile(kCMSpaceGray, 1),
      ChannelsProfile(kCMSpaceLab, 3),
      ChannelsProfile(kCMSpace5Color, 5)};
  for (const CMFourCC type : {kCMTypeLut8, kCMTypeLut16, kCMTypeLutAToB})
    profiles.push_back(PressProfile(type, 3));
  return profiles;
}

void RegisterDisplay() {
  const auto names = Ref<PXDictionary>::Adopt(PXDictionaryNew());
  PXDictionaryPut(names.get(), "en", Ref<PXString>::Adopt(PXStringFromUTF8("Seed")).get());
  const std::filesystem::path path = Root() / "display.icc";
  WriteFile(path, WideProfile().Build());
  const DeviceScope scope = {kPXCurrentUser, kPXAnyHost};
  const DeviceProfileList list = {
      1, {{kCMDeviceProfileEntryVersion, 1, PathLocation(path), names.get(), 0}}};
  CMRegisterColorDevice(kCMDeviceDisplay, kSeedDeviceID, names.get(), &scope);
  CMSetDeviceFactoryProfiles(kCMDeviceDisplay, kSeedDeviceID, 1, &list);
  CMSetDeviceProfiles(kCMDeviceDisplay, kSeedDeviceID, &scope, &list);
}

constexpr std::string_view kDisplayFile = R"({
  "Information": {"DisplayVendorID": 1, "DisplayProductID": 2, "DisplayProductName": {"en": "Seed"},
    "DisplayYearManufacture": 2020, "DisplayWeekManufacture": 3, "DisplayWhiteGamma": 2.2,
    "DisplayRedPointX": 0.64, "DisplayRedPointY": 0.33, "DisplayGreenPointX": 0.3,
    "DisplayGreenPointY": 0.6, "DisplayBluePointX": 0.15, "DisplayBluePointY": 0.06,
    "DisplayWhitePointX": 0.31, "DisplayWhitePointY": 0.33, "DisplayGammaChannels": 1,
    "DisplayGammaEntryCount": 3, "DisplayGammaEntrySize": 1, "DisplayGammaTable": {"$data": "0040ff"}},
  "Transfer": {"Tables": [[0, 1], [0, 1], [0, 1]], "Option": 0},
  "Lumivane_forp_KYMC": "~/press.icc"})";

void WriteSeeds(const std::filesystem::path& folder) {
  int number = 0;
  for (ProfileBuilder& profile : Profiles()) {
    // The targets take their choices from the identifier: as source, destination and proof.
    for (const uint8_t direction : {0, 1, 2}) {
      profile.Header().profileID[3] = direction;
      WriteFile(folder / "profiles" / std::to_string(++number), profile.Build());
    }
    // And as the source of a link.
    profile.Header().profileID[3] = 0;
    profile.Header().profileID[6] = 2;
    WriteFile(folder / "profiles" / std::to_string(++number), profile.Build());
  }
  WriteFile(folder / "bitmaps/plain", Bytes(24));
  WriteFile(folder / "caches/generic", ReadFile(MakeCacheFile()));
  RegisterDisplay();
  WriteFile(folder / "preferences/devices", ReadFile(PreferencesFile()));
  WriteFile(folder / "preferences/display", ViewBytes(kDisplayFile.data(), kDisplayFile.size()));
}

}  // namespace
}  // namespace lumivane::fuzz

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_seeds FOLDER\n";
    return 2;
  }
  const lumivane::test::Sandbox sandbox;
  lumivane::fuzz::WriteSeeds(argv[1]);
}
