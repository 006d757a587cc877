// Profiles that outside tools made: each must take its class, and its tables for each intent.
#include <filesystem>
#include <map>
#include <typeindex>

#include "cmm/core/profiles/device_profiles.h"
#include "cmm/core/profiles/profile_info_container.h"
#include "cmm/core/tags/legacy_lut_tag.h"
#include "cmm/core/tags/lut_tag.h"
#include "tests/cmm/core/model_fixture.h"
#include "tests/support/profile_sets.h"

namespace lumivane::cmm {
namespace {

using namespace test;
using enum CMMConversionType;
using testing::ElementsAre;
using testing::ElementsAreArray;

// The build sets this path, and the folder may be absent.
const std::filesystem::path kFolder = LUMIVANE_REFERENCE_PROFILES;

// What each file holds, read from its tag table by hand.
struct Expected {
  std::type_index model;
  std::type_index table;     // of the A-to-B and B-to-A tags; void without tables
  // Indexed by the intent, 0 to 3, and used for both directions, since the B-to-A tags have the
  // same digits.
  std::vector<int> forward;  // the digit of the A-to-B tag that each intent ends up with
  int headerIntent;          // which the PCS-to-PCS round trip comes back by
  bool gamut = false;        // whether a gamut tag is stored or made
};

const std::type_index kNoTable = typeid(void);
const std::vector<int> kOnlyPerceptual = {0, 0, 0, 0};
// Absolute, the last entry, has no table of its own and shares digit 1 with the relative intent.
const std::vector<int> kEveryIntent = {0, 1, 2, 1};

// The matrix profiles have no tables and still expect a gamut tag, which the engine makes for
// them. The gray profiles and most of the table profiles get none.
const std::map<std::string, Expected> kProfiles = {
    {"cinema-v4.icc", {typeid(CMMMatrixDisplayProfile), kNoTable, {}, 0, true}},
    {"display-table.icc", {typeid(CMMLutDisplayProfile), typeid(CMMLut16Tag), kOnlyPerceptual, 1}},
    {"gray-lab.icc", {typeid(CMMMonoDisplayProfile), kNoTable, {}, 0}},
    {"gray-xyz.icc", {typeid(CMMMonoDisplayProfile), kNoTable, {}, 0}},
    {"heavy-press-v4.icc", {typeid(CMMLutOutputProfile), typeid(CMMLutAtoBTag), kEveryIntent, 1}},
    {"press-v4.icc", {typeid(CMMLutOutputProfile), typeid(CMMLutAtoBTag), kEveryIntent, 1}},
    {"press.icc", {typeid(CMMLutOutputProfile), typeid(CMMLut16Tag), kEveryIntent, 1, true}},
    {"printer-rgb.icc", {typeid(CMMLutDisplayProfile), typeid(CMMLut16Tag), kOnlyPerceptual, 1}},
    {"rec2020.icc", {typeid(CMMMatrixDisplayProfile), kNoTable, {}, 0, true}},
    {"srgb.icc", {typeid(CMMMatrixDisplayProfile), kNoTable, {}, 0, true}},
    {"wide-gamma22.icc", {typeid(CMMMatrixDisplayProfile), kNoTable, {}, 0, true}},
};

// The last character of the signature sits in the lowest byte, so adding the intent changes just
// the digit: A2B0 plus 2 is A2B2.
icTagSignature AToB(int intent) { return FourCC("A2B0") + intent; }
icTagSignature BToA(int intent) { return FourCC("B2A0") + intent; }

class ReferenceProfiles : public ModelFixture {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so the folder is not listed when it is
    // missing. TearDown still runs, with nothing opened.
    if (!std::filesystem::is_directory(kFolder)) GTEST_SKIP() << kFolder << " is missing";
  }

  void TearDown() override {
    // Profiles opened from files are kept in this class's own list, which the base class cannot
    // see, so both lists have to be checked.
    for (const auto& profile : opened_) EXPECT_EQ(PXReferenceCount(profile.get()), 1);
    ModelFixture::TearDown();
  }

  // Opens the file anew on each call, so two calls with one name give two separate profiles. The
  // pointer stays owned by the fixture.
  CMProfileRef File(const std::string& name) {
    return opened_.emplace_back(OpenAt(PathLocation(kFolder / name))).get();
  }

  // The signatures that a step's list of tables resolves to.
  static std::vector<icTagSignature> Resolved(CMMProfile& profile, CMMConversionType type,
                                              icRenderingIntent intent) {
    // The order is kept, as it is the order in which the tables are applied. A table that cannot
    // be found appears as 0, so the comparison fails with a readable list instead of a crash.
    std::vector<icTagSignature> signatures;
    for (const CMMTagInfo& info : profile.GetLutTags(type, intent)) {
      const CMMTag* tag = profile.GetConversionTag(info);
      signatures.push_back(tag == nullptr ? 0 : tag->GetSignature());
    }
    return signatures;
  }

 private:
  std::vector<Ref<CMProfile>> opened_;
};

TEST_F(ReferenceProfiles, EachTakesItsClassAndItsTablesForEachIntent) {
  // A profile added later gets a class and passes as usable before it gets its own expectations.
  for (const auto& file : std::filesystem::directory_iterator(kFolder)) {
    const std::string name = file.path().filename();
    if (kProfiles.contains(name)) continue;
    EXPECT_TRUE(CMMProfileMaker::MakeProfile(File(name), memory_)->Usable()) << name;
  }
  for (const auto& [name, expected] : kProfiles) {
    SCOPED_TRACE(name);
    const auto profile = CMMProfileMaker::MakeProfile(File(name), memory_);
    CMMProfile& made = *profile;
    EXPECT_EQ(std::type_index(typeid(made)), expected.model);
    EXPECT_TRUE(made.Usable());

    for (icRenderingIntent intent = 0; intent <= kCMIntentAbsolute; ++intent) {
      SCOPED_TRACE(intent);
      // Matrix and gray profiles convert by curves and colorants, so their lists are empty for
      // each intent and there is no table class to look at.
      if (expected.table == kNoTable) {
        EXPECT_THAT(Resolved(made, kDeviceToPCS, intent), ElementsAre());
        EXPECT_THAT(Resolved(made, kPCSToDevice, intent), ElementsAre());
        continue;
      }
      const int found = expected.forward[intent];
      EXPECT_THAT(Resolved(made, kDeviceToPCS, intent), ElementsAre(AToB(found)));
      EXPECT_THAT(Resolved(made, kPCSToDevice, intent), ElementsAre(BToA(found)));
      // The way back ignores the intent asked for and follows the header. For press.icc, whose
      // header intent is 1, a round trip with intent 2 uses B2A2 and then A2B1.
      const int back = expected.forward[expected.headerIntent];
      EXPECT_THAT(Resolved(made, kPCSToPCS, intent), ElementsAre(BToA(found), AToB(back)));
      const CMMTag* table = made.GetTagByArbitration(AToB(found));
      ASSERT_NE(table, nullptr);
      EXPECT_EQ(std::type_index(typeid(*table)), expected.table);
    }
    EXPECT_THAT(Resolved(made, kGamut, kCMIntentPerceptual),
                ElementsAreArray(expected.gamut ? std::vector<icTagSignature>{kCMTagGamut}
                                                : std::vector<icTagSignature>{}));

    CMMColorants colorants;
    CMMRGBCurves curves;
    const bool matrix = expected.model == typeid(CMMMatrixDisplayProfile);
    // Only the matrix class may hand out colorants and curves; the others have to answer false,
    // not fail.
    EXPECT_EQ(made.GetMatrixTags(colorants, curves), matrix);
    EXPECT_EQ(CMMProfileMaker::IsMonochrome(made), made.HasTag(kCMTagGrayCurve));
  }
}

// Two equal handles would prove little, so each side is opened by itself and the match has to come
// from the contents. The first pair shares its class and its kind of tables, and still both steps
// must remain, because the tables hold different data.
TEST_F(ReferenceProfiles, OnlyAProfileFollowedByItselfCancelsOut) {
  const auto remaining = [&](CMProfileRef first, CMProfileRef second) {
    CMMProfileInfoContainer steps(
        ProfileSet({{kCMIntentFromProfile, 1, first}, {kCMIntentFromProfile, 2, second}}).get(),
        memory_);
    steps.EliminateNULLTransforms();
    return steps.size();
  };
  EXPECT_EQ(remaining(File("press-v4.icc"), File("heavy-press-v4.icc")), 2);
  EXPECT_EQ(remaining(File("press.icc"), File("press-v4.icc")), 2);
  for (const auto& [name, expected] : kProfiles) {
    EXPECT_EQ(remaining(File(name), File(name)), 0) << name;
  }
}

}  // namespace
}  // namespace lumivane::cmm
