/*
 * Checks the engine's model of a single profile: which class the maker picks, which spaces and
 * tables each kind of conversion uses, and which profiles are refused. Small built profiles go
 * through Model, most of them with one tag or header field changed, and the answers are compared
 * with expected classes, tags or status codes. A second fixture checks that the colorants of the
 * framework's own display profiles are adapted to D50 again by Bradford's method. The last test
 * goes the other way: it writes a new device link and reads it back.
 */
#include <typeindex>

#include "cmm/core/profiles/device_profiles.h"
#include "cmm/core/profiles/special_profiles.h"
#include "cmm/core/tags/legacy_lut_tag.h"
#include "platform/math/adaptation.h"
#include "tests/cmm/core/model_fixture.h"

namespace lumivane::cmm {
namespace {

using namespace icc;
using namespace test;
using enum CMMConversionType;
using testing::ElementsAre;

using Profiles = ModelFixture;

ProfileBuilder As(CMFourCC deviceClass, ProfileBuilder profile) {
  profile.Header().deviceClass = deviceClass;
  return profile;
}

// The same table serves both directions, which works because it changes nothing. The grid size
// matters: with 2 points the engine drops the table as needless, with 3 it keeps it.
ProfileBuilder LabSpaceProfile(uint8_t gridPoints) {
  const Bytes table = Lut16Tag({3, 3, gridPoints, kUnchanged});
  return ProfileBuilder(kCMClassColorSpace, kCMSpaceLab, kCMSpaceLab)
      .Set(kCMTagAToB0, table)
      .Set(kCMTagBToA0, table);
}

TEST_F(Profiles, TheDeviceClassAndTheTagsChooseTheClass) {
  const Bytes table = Lut16Tag({3, 3, 2, kUnchanged});
  // With AToB0 alone a display still counts as a matrix profile, and only the second table makes
  // it a table profile. As an input profile the same tags are enough for the table class, since
  // input needs no way back.
  const auto oneTable = MatrixProfile().Set(kCMTagAToB0, table);
  const std::pair<ProfileBuilder, std::type_index> cases[] = {
      {oneTable, typeid(CMMMatrixDisplayProfile)},
      {ProfileBuilder(oneTable).Set(kCMTagBToA0, table), typeid(CMMLutDisplayProfile)},
      {GrayProfile(), typeid(CMMMonoDisplayProfile)},
      {As(kCMClassInput, MatrixProfileV4()), typeid(CMMMatrixInputProfile)},
      {As(kCMClassInput, oneTable), typeid(CMMLutInputProfile)},
      {As(kCMClassInput, GrayProfile()), typeid(CMMMonoInputProfile)},
      {As(kCMClassOutput, TableRGBProfileV4()), typeid(CMMLutOutputProfile)},
      {As(kCMClassOutput, GrayProfile()), typeid(CMMMonoOutputProfile)},
      {LinkProfile(), typeid(CMMDevLinkProfile)},
      {LabSpaceProfile(2), typeid(CMMColorSpaceProfile)},
      {AbstractProfile(), typeid(CMMAbstractProfile)},
      {NamedColorProfile(), typeid(CMMNamedColorProfile)},
  };
  for (const auto& [builder, expected] : cases) {
    const auto profile = Model(builder);
    CMMProfile& made = *profile;
    EXPECT_EQ(typeid(made).name(), std::string(expected.name()));
    EXPECT_TRUE(made.Usable());
  }

  // Each of these lacks something that its class requires: a colorant, the table back to the
  // device, the gray curve, or the link's only table. Two tables do not make up for a missing gray
  // curve. The last one has an unknown device class.
  for (const ProfileBuilder& builder :
       {MatrixProfile().Remove(kCMTagBlueColorant), As(kCMClassOutput, oneTable),
        GrayProfile().Remove(kCMTagGrayCurve).Set(kCMTagAToB0, table).Set(kCMTagBToA0, table),
        LinkProfile().Remove(kCMTagAToB0), As(FourCC("what"), oneTable)}) {
    EXPECT_EQ(STATUS_OF(Model(builder)), kCMMalformedProfile);
  }
}

TEST_F(Profiles, UsableLooksAtTheVersionAndTheConversionTags) {
  // A broken tag matters only if a conversion needs it: the black point does not, the red colorant
  // does. Broken data raises an error, whereas an unsupported version just answers false.
  EXPECT_TRUE(Model(MatrixProfile().Set(kCMTagBlackPoint, Bytes(9)))->Usable());
  EXPECT_EQ(STATUS_OF(Model(MatrixProfile().Set(kCMTagRedColorant, Bytes(9)))->Usable()),
            kCMMalformedProfile);

  CMProfileRef profile = Opened(MatrixProfile());
  icHeader header = MatrixProfile().Header();
  header.version = 0x03000000;
  Check(CMSetProfileHeader(profile, &header));
  EXPECT_FALSE(CMMProfileMaker::MakeProfile(profile, memory_)->Usable());
}

TEST_F(Profiles, EachClassKnowsTheEndsOfItsSteps) {
  // Marks the rows that give no spaces: for those the conversion must be refused instead of
  // answered.
  constexpr CMMColorSpaceType kRefused = UINT32_MAX;
  // The header of a link names its spaces in forms that must be translated: the 6 channel
  // signature is reported as the 6 color one, and Lab becomes the device Lab, which the engine
  // keeps apart from the Lab of the PCS.
  ProfileBuilder labLink = LinkProfile();
  labLink.Header().dataSpace = kCMSpace6Channel;
  labLink.Header().connectionSpace = kCMSpaceLab;
  // A list of names without device values still has a way from the PCS, but it leads to no space.
  const auto noDevice =
      NamedColorProfile().Set(kCMTagNamedColors, NamedColorsTag("", "", {{"Black", {}, {}}}));

  const struct {
    ProfileBuilder profile;
    CMMConversionType type;
    CMMColorSpaceType source = kRefused, destination = kRefused;
  } cases[] = {
      {MatrixProfile(), kGamut, kCMSpaceXYZ, kCMSpaceRGB},
      {MatrixProfile(), kDeviceLink},
      {GrayProfile(), kGamut},
      {PressProfile(), kGamut, kPCSLabSpace, kCMSpaceCMYK},
      {TableRGBProfile(), kPCSToDevice, kCMSpaceXYZ, kCMSpaceRGB},
      {TableRGBProfile().Remove(kCMTagBToA0), kPCSToPCS},
      {LabSpaceProfile(2), kDeviceToPCS, kDeviceLabSpace, kPCSLabSpace},
      {AbstractProfile(), kPCSToPCS, kPCSLabSpace, kPCSLabSpace},
      {labLink, kDeviceLink, kCMSpace6Color, kDeviceLabSpace},
      {NamedColorProfile(), kIndexToDevice, kNamedIndexSpace, kCMSpaceRGB},
      {NamedColorProfile(), kDeviceToPCS},
      {noDevice, kPCSToDevice, kPCSLabSpace, kNoSpace},
  };
  // The trace shows the row's index, as the rows have no names.
  for (const auto& test : cases) {
    SCOPED_TRACE(&test - cases);
    const auto profile = Model(test.profile);
    if (test.source == kRefused) {
      EXPECT_EQ(STATUS_OF(profile->GetSrcColorSpace(test.type)), kCMBadParameter);
    } else {
      EXPECT_EQ(profile->GetSrcColorSpace(test.type), test.source);
      EXPECT_EQ(profile->GetDstColorSpace(test.type), test.destination);
    }
  }
}

TEST_F(Profiles, TablesAreChosenByIntentAndFallBackToThePerceptualOne) {
  // The missing BToA2 tests the fallback, the single preview tag tests the short way for a round
  // trip, and the header intent 2 decides how the long way comes back.
  ProfileBuilder builder = PressProfile().Remove(kCMTagBToA2);
  builder.Set(kCMTagPreview0, Lut16Tag({3, 3, 2, kUnchanged})).Header().renderingIntent = 2;
  const auto press = Model(builder);
  const auto toDevice = [](icTagSignature tag) {
    return CMMTagInfo{tag, kPCSLabSpace, kCMSpaceCMYK};
  };

  // The absolute intent, 3, uses the table of the relative one, 1. Intent 4 does not exist: device
  // conversions then find no table, while the gamut tag does not depend on the intent.
  EXPECT_THAT(press->GetLutTags(kPCSToDevice, 3), ElementsAre(toDevice(kCMTagBToA1)));
  EXPECT_THAT(press->GetLutTags(kGamut, 4), ElementsAre(toDevice(kCMTagGamut)));
  EXPECT_THAT(press->GetLutTags(kDeviceToPCS, 4), ElementsAre());
  // For intent 0 the preview tag holds the whole round trip in one table. Intent 1 has none, so it
  // goes to the inks by its own table, BToA1, and comes back by AToB2, the header's intent.
  EXPECT_THAT(press->GetLutTags(kPCSToPCS, 0),
              ElementsAre(CMMTagInfo{kCMTagPreview0, kPCSLabSpace, kPCSLabSpace}));
  EXPECT_THAT(
      press->GetLutTags(kPCSToPCS, 1),
      ElementsAre(toDevice(kCMTagBToA1), CMMTagInfo{kCMTagAToB2, kCMSpaceCMYK, kPCSLabSpace}));
  // GetLutTags only names a tag. The fallback to intent 0 happens here, when the tag is fetched,
  // so asking for the removed BToA2 gives the very object stored for BToA0.
  EXPECT_EQ(press->GetConversionTag(toDevice(kCMTagBToA2)), press->GetTag(kCMTagBToA0));

  EXPECT_THAT(Model(LabSpaceProfile(2))->GetLutTags(kDeviceToPCS, 0), ElementsAre());
  EXPECT_EQ(Model(LabSpaceProfile(3))->GetLutTags(kDeviceToPCS, 0).size(), 1);
}

TEST_F(Profiles, ATableMustFitTheSpacesItIsUsedBetween) {
  // Three channels in and out fit none of the uses: AToB0 must take four inks, BToA0 must give
  // four, and the gamut table must give a single value.
  const Bytes threeToThree = Lut16Tag({3, 3, 2, kUnchanged});
  const std::pair<CMMConversionType, icTagSignature> uses[] = {
      {kDeviceToPCS, kCMTagAToB0}, {kPCSToDevice, kCMTagBToA0}, {kGamut, kCMTagGamut}};
  const ProfileBuilder press = PressProfile();
  for (const auto& use : uses) {
    const auto status = [&](const ProfileBuilder& builder) {
      const auto profile = Model(builder);
      return STATUS_OF(profile->GetConversionTag(profile->GetLutTags(use.first, 0).at(0)));
    };
    // The unchanged press has to pass first, so that the failure after it is due to the swapped
    // table.
    EXPECT_EQ(status(press), kCMSuccess);
    EXPECT_EQ(status(ProfileBuilder(press).Set(use.second, threeToThree)), kCMMalformedProfile);
  }
}

TEST_F(Profiles, NamedColorsCarryOverOnlyToTheSameList) {
  const auto names = Model(NamedColorProfile());
  const auto display = [&](const char* suffix, std::vector<uint16_t> device) {
    return Model(MatrixProfile().Set(
        kCMTagNamedColors, NamedColorsTag("Spot ", suffix, {{"Red", {}, std::move(device)}})));
  };
  // The list matches in its names, and each red has the three values that an RGB device needs. The
  // other lines change one thing each: the conversion asked for, the suffix, and the number of
  // device values.
  EXPECT_TRUE(display(" ink", {1, 2, 3})->UseNamedColor(names.get(), kIndexToPCS));
  EXPECT_FALSE(display(" ink", {1, 2, 3})->UseNamedColor(names.get(), kIndexToDevice));
  EXPECT_FALSE(display(" inks", {1, 2, 3})->UseNamedColor(names.get(), kIndexToPCS));
  EXPECT_FALSE(display(" ink", {1, 2})->UseNamedColor(names.get(), kIndexToPCS));
}

class Readaptation : public ModelFixture {
 protected:
  // Turns the chromaticity of the white into XYZ with Y at 1: X is x / y and Z is (1 - x - y) / y.
  // For x 0.3127 and y 0.3290 this gives about 0.950, 1 and 1.089.
  static constexpr Vector3 kWhite = {kD65.x / kD65.y, 1, (1 - kD65.x - kD65.y) / kD65.y};

  // One of the framework's own display profiles, adapted to D50 in `cones`.
  static ProfileBuilder Display(const Primaries& primaries, const ConeSpace& cones) {
    // RGBToXYZ gives colorants that are already adapted to D50. The inverse takes that back, so
    // the colorants can be adapted anew in the chosen cone space.
    const Matrix3 native = Multiply(Inverse(AdaptationToD50(kD65)).value(), RGBToXYZ(primaries));
    ProfileBuilder profile = MatrixProfile().Set(kCMTagWhitePoint, XYZTag(kWhite));
    profile.SetMatrixAndCurves(Multiply(AdaptationMatrix(cones, kWhite, kD50).value(), native),
                               GammaCurveTag(2));
    icHeader& header = profile.Header();
    // These header fields mark the profile as the framework's own. The platform counts too:
    // clearing it alone is enough to stop the readaptation.
    header.manufacturer = header.creator = header.cmmType = kCMBuiltInCMM;
    header.platform = kCMPlatformSignature;
    return profile;
  }

  // How far the colorants end up from Bradford's.
  double Error(const ProfileBuilder& builder, const Primaries& primaries) {
    const auto profile = Model(builder);
    CMMColorants colorants;
    CMMRGBCurves curves;
    // The second call must give the same colorants as the first; adapting them once more would
    // move them away from the expected ones.
    for (int call = 0; call < 2; ++call) EXPECT_TRUE(profile->GetMatrixTags(colorants, curves));
    // The matrix has one colorant in each column, while the tags come one by one, so the transpose
    // puts each colorant in a row. Index 5, for example, compares row 1, column 2: the Z of green.
    const Matrix3 expected = Transposed(RGBToXYZ(primaries));
    double error = 0;
    for (int i = 0; i < 9; ++i) {
      error =
          std::max(error, std::abs(colorants[i / 3]->GetRealXYZ()[i % 3] - expected[i / 3][i % 3]));
    }
    return error;
  }
};

TEST_F(Readaptation, OwnProfilesEndUpWithBradfordColorants) {
  for (const ConeSpace& cones : {kXYZScaling, kVonKries, kBradford}) {
    EXPECT_LT(Error(Display(kSRGBPrimaries, cones), kSRGBPrimaries), 1e-4);
  }
  EXPECT_LT(Error(Display(kWidePrimaries, kXYZScaling), kWidePrimaries), 1e-4);
}

TEST_F(Readaptation, OtherProfilesAreLeftAlone) {
  ProfileBuilder foreign = Display(kSRGBPrimaries, kXYZScaling);
  foreign.Header().platform = 0;
  EXPECT_GT(Error(foreign, kSRGBPrimaries), 0.01);

  // A recorded adaptation settles the matter even when it is the identity matrix: the colorants
  // stay as stored and keep their error.
  ProfileBuilder recorded = Display(kSRGBPrimaries, kXYZScaling);
  recorded.Set(kCMTagChromaticAdaptation, MatrixTag(Diagonal({1, 1, 1})));
  EXPECT_GT(Error(recorded, kSRGBPrimaries), 0.01);
}

TEST_F(Readaptation, NeedsAWhiteToAdaptFrom) {
  // Both start from Bradford colorants, which need no change, and still fail: without a white, or
  // with one of all zeros, there is nothing to adapt from.
  for (const ProfileBuilder& builder :
       {Display(kSRGBPrimaries, kBradford).Remove(kCMTagWhitePoint),
        Display(kSRGBPrimaries, kBradford).Set(kCMTagWhitePoint, XYZTag({}))}) {
    EXPECT_EQ(STATUS_OF(Error(builder, kSRGBPrimaries)), kCMMalformedProfile);
  }
}

TEST_F(Profiles, ANewLinkIsWrittenTheSameWayToBytesAndToAProfile) {
  const Bytes table = Lut16Tag({3, 3, 2, kUnchanged});
  const CMMTagDataAccess stored(Opened(LinkProfile().Set(kCMTagAToB0, table)), kCMTagAToB0);
  const auto link = MakeCounted<CMMDevLinkProfile>(
      memory_, "abc", memory_, kDeviceLabSpace, kCMSpaceRGB,
      MakeUnique<CMMLut16Tag>(memory_, stored, memory_),
      MakeUnique<CMMProfileSequenceDescTag>(memory_, std::span<CMMProfileDescription>(), memory_));

  Ref<CMProfile> written;
  link->ConvertToCMProfileRef(written.Out(), nullptr);
  const Bytes bytes = link->GetProfileData();
  // The two ways of writing must agree in each byte, so neither may add or order tags on its own.
  EXPECT_EQ(bytes, test::FileForm(written));

  const auto read = CMMProfileMaker::MakeProfile(Opened(bytes), memory_);
  // The link was made with the engine's device Lab, but the header has to carry the standard Lab
  // signature.
  EXPECT_EQ(read->Header().dataSpace, kCMSpaceLab);
  EXPECT_EQ(read->GetTag(kCMTagAToB0)->GetWholeCloth(), table);
  EXPECT_EQ(read->GetTag(kCMTagDescription)->GetWholeCloth().size(), 95);
  // Only a link that was newly made can give its bytes this way; one that was read from a profile
  // refuses.
  EXPECT_EQ(STATUS_OF(read->GetProfileData()), kCMMalformedProfile);
}

}  // namespace
}  // namespace lumivane::cmm
