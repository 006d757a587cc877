/*
 * Checks which CMMs are found in the bundle folders, how they are listed, and which one is used
 * when several share a type. ListCMMs gathers the records that CMIterateCMMInfo hands to its
 * callback, with the built-in CMM first. Tests that install bundles do so in a fresh process and
 * before the first call that looks for CMMs, so that one test's plug-ins cannot show up in
 * another's list.
 */
#include <gmock/gmock.h>

#include <fstream>

#include "platform/base/counted_text.h"
#include "tests/support/plugin_worlds.h"
#include "tests/support/processes.h"
#include "tests/support/sample_profiles.h"

namespace lumivane::test {
namespace {

using testing::ElementsAre;
using testing::FieldsAre;

const std::filesystem::path kLocal = "local/Lumivane/CMMs";
const std::filesystem::path kSystem = "system/Lumivane/CMMs";

std::vector<CMMInfo> ListCMMs() {
  std::vector<CMMInfo> infos;
  // Without captures the lambda can serve as a plain callback, so the vector travels through the
  // untyped argument. Returning 0 lets the iteration go on.
  const CMMIterateUPP collect = [](CMMInfo* info, void* list) -> CMCallbackStatus {
    static_cast<std::vector<CMMInfo>*>(list)->push_back(*info);
    return 0;
  };
  uint32_t count = 0;
  EXPECT_EQ(CMIterateCMMInfo(collect, &count, &infos), kCMSuccess);
  EXPECT_EQ(count, infos.size());
  return infos;
}

TEST(CMMList, HoldsOnlyTheBuiltInCMMWhenNothingIsInstalled) {
  RUN_IN_A_FRESH_PROCESS();
  const std::vector<CMMInfo> infos = ListCMMs();
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_EQ(infos[0].recordSize, 888u);
  EXPECT_EQ(infos[0].type, FourCC("zlph"));
  EXPECT_EQ(infos[0].manufacturer, FourCC("zlph"));
  EXPECT_EQ(infos[0].version, 0x04308000u);
  EXPECT_EQ(ReadCountedText(infos[0].name), "Zelph CMM");
  // The built-in CMM has no Unicode name unless a bundle.json supplies one, as a later test does.
  EXPECT_EQ(infos[0].unicodeNameLength, 0u);
}

TEST(CMMList, TakesAndUsesTheHighestVersionOfEachType) {
  RUN_IN_A_FRESH_PROCESS();
  InstallBundle(kLocal / "a", "list_cmm", {"test", 2, "older"});
  InstallBundle(kLocal / "b", "list_cmm", {"same", 5, "found first"});
  // Even the highest possible version does not displace the built-in CMM.
  InstallBundle(kLocal / "c", "list_cmm", {"zlph", UINT32_MAX});
  // This bundle and the next three must not be listed: an unusable signature, an empty one, a type
  // that differs from the signature, and a bundle in the user's folder.
  InstallBundle(kLocal / "d", "list_cmm", {"????"});
  InstallBundle(kLocal / "e", "list_cmm", {""});
  InstallBundle(kLocal / "f", "list_cmm", {.signature = "kind", .type = "ELSE"});
  InstallBundle("user/Lumivane/CMMs/a", "list_cmm", {"user"});
  const auto open = InstallBundle(kLocal / "g", "list_cmm", {"open", 9});
  // Write permission for the group is enough to keep the bundle out, although its version is 9.
  std::filesystem::permissions(open.parent_path(), std::filesystem::perms(0775));
  const auto newest = InstallBundle(kSystem / "a", "list_cmm", {"test", 3, "newest"});
  // On equal versions the first one found stays, and the local folder comes before the system one.
  InstallBundle(kSystem / "b", "list_cmm", {"same", 5, "found second"});
  InstallBundle(kSystem / "c", "list_cmm", {"test", 1, "oldest"});

  std::vector<std::tuple<std::string, uint32_t, std::string>> found;
  for (const CMMInfo& info : ListCMMs()) {
    found.emplace_back(FourCCText(info.type), info.version, ReadCountedText(info.name));
  }
  // "test" stands before "same" although its winner lies in the system folder: it has the place
  // where version 2 was first met.
  EXPECT_THAT(
      found, ElementsAre(FieldsAre("zlph", 0x04308000, "Zelph CMM"), FieldsAre("test", 3, "newest"),
                         FieldsAre("same", 5, "found first")));

  const World world = PluginWorld(kCMSpaceRGB, kCMSpaceRGB);
  CMColorWorldInfo info;
  ASSERT_EQ(CMGetCWInfo(world.get(), &info), kCMSuccess);
  EXPECT_THAT(info, FieldsAre(1, ElementsAre(FieldsAre(kTestCMM, 3), FieldsAre(0, 0))));
  EXPECT_EQ(ScriptOf(newest).openInstances, 1);
}

TEST(CMMList, CutsNamesBetweenCharacters) {
  RUN_IN_A_FRESH_PROCESS();
  std::string name;
  // Each é takes two bytes in UTF-8, so the name is 80 bytes but 40 UTF-16 units.
  for (int i = 0; i < 40; ++i) name += "é";
  InstallBundle(kLocal / "a", "list_cmm", {"test", 1, name, std::string(300, 'd')});
  std::filesystem::create_directories(Root() / "system/Lumivane");
  std::ofstream(Root() / "system/Lumivane/bundle.json") << R"({"LVBuiltinCMMName": "Renamed"})";

  const std::vector<CMMInfo> infos = ListCMMs();
  ASSERT_EQ(infos.size(), 2u);
  EXPECT_EQ(ReadCountedText(infos[0].name), "Renamed");
  EXPECT_EQ(infos[0].unicodeNameLength, 7u);
  // Fifteen whole characters make 30 bytes; a 31st byte would be half a character. The Unicode
  // name is cut separately, at 32 units.
  EXPECT_EQ(ReadCountedText(infos[1].name), name.substr(0, 30));
  EXPECT_EQ(infos[1].unicodeNameLength, 32u);
  EXPECT_THAT(infos[1].unicodeName, testing::Each(0xE9));
  // The counted text stops at 255, the most a length byte can hold, while the Unicode description
  // keeps 256 of the 300.
  EXPECT_EQ(ReadCountedText(infos[1].description), std::string(255, 'd'));
  EXPECT_EQ(infos[1].unicodeDescriptionLength, 256u);
}

TEST(CMMList, IterationEndsWithTheProceduresStatus) {
  RUN_IN_A_FRESH_PROCESS();
  InstallCMM(kTestCMM);
  const CMMIterateUPP stopAtPlugin = [](CMMInfo* info, void*) -> CMCallbackStatus {
    return info->type == kTestCMM ? -7 : 0;
  };
  uint32_t count = 0;
  EXPECT_EQ(CMIterateCMMInfo(stopAtPlugin, &count, nullptr), -7);
  // The built-in CMM's call returned 0 and is counted; the plug-in's call, which ended the
  // iteration, is not.
  EXPECT_EQ(count, 1u);
  // Without a procedure the call only counts; without a count as well it has nothing to do and is
  // refused.
  EXPECT_EQ(CMIterateCMMInfo(nullptr, &count, nullptr), kCMSuccess);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(CMIterateCMMInfo(nullptr, nullptr, nullptr), kCMBadParameter);
}

TEST(CMMList, TheBuiltInCMMValidatesAProfileThatNamesAnother) {
  icc::ProfileBuilder builder = MatrixProfile();
  // No such CMM is installed by this test, yet notFound must come back false, because the built-in
  // CMM does the validating.
  builder.Header().cmmType = kTestCMM;
  CMBoolean valid = false;
  CMBoolean notFound = true;
  EXPECT_EQ(CMValidateProfile(OpenBuilt(builder).get(), &valid, &notFound), kCMSuccess);
  EXPECT_TRUE(valid);
  EXPECT_FALSE(notFound);
  EXPECT_EQ(CMValidateProfile(OpenBuilt(builder).get(), nullptr, nullptr), kCMSuccess);
  EXPECT_EQ(CMValidateProfile(nullptr, &valid, &notFound), kCMBadParameter);
}

TEST(CMMList, TheBuiltInCMMIsAlwaysPreferred) {
  CMFourCC type = 0;
  CMBoolean notFound = true;
  EXPECT_EQ(CMSetPreferredCMMGlobal(kTestCMM, &notFound), kCMNotImplemented);
  // The refused call still writes notFound. Resetting it to true lets the next call show that it
  // writes it too.
  EXPECT_FALSE(std::exchange(notFound, true));
  EXPECT_EQ(CMGetPreferredCMMGlobal(&type, &notFound), kCMSuccess);
  EXPECT_EQ(type, kCMBuiltInCMM);
  EXPECT_FALSE(notFound);
  EXPECT_EQ(CMGetPreferredCMM(nullptr, &notFound), kCMBadParameter);
}

}  // namespace
}  // namespace lumivane::test
