// The engine that the guide to plug-ins shows, built from the guide's own code and manifest.
#include <gmock/gmock.h>

#include <filesystem>

#include "tests/support/bitmaps.h"
#include "tests/support/plugin_worlds.h"
#include "tests/support/processes.h"

namespace lumivane::test {
namespace {

namespace fs = std::filesystem;

constexpr CMFourCC kNegative = FourCC("ngtv");

// The bundle is a folder holding the shared library under its own name and the manifest renamed to
// bundle.json. copy_file throws when its target exists, so this can run once per root folder.
void InstallNegative() {
  const fs::path built(LUMIVANE_TEST_PLUGIN_FOLDER);
  const fs::path bundle = Root() / "local/Lumivane/CMMs/Negative";
  fs::create_directories(bundle);
  fs::copy_file(built / "negative.so", bundle / "negative.so");
  fs::copy_file(built / "negative.json", bundle / "bundle.json");
}

TEST(ThePluginGuide, ShowsAnEngineThatLoadsAndMakesNegativesOfColoursAndBitmaps) {
  RUN_IN_A_FRESH_PROCESS();
  // The bundle has to be in place before the world is built, because the world asks for its CMM by
  // type.
  InstallNegative();
  const auto source = BareProfile(kCMClassColorSpace, kCMSpaceRGB);
  const auto destination = BareProfile(kCMClassColorSpace, kCMSpaceRGB);
  const World world = WorldOf(Steps(kNegative, source, destination).get());
  ASSERT_TRUE(world);
  CMColorWorldInfo info;
  ASSERT_EQ(CMGetCWInfo(world.get(), &info), kCMSuccess);
  EXPECT_EQ(info.cmms[0].type, kNegative);
  EXPECT_EQ(info.cmms[0].version, 1u);

  // A negative is 0xFFFF minus the sample, so 0x1234 becomes 0xEDCB.
  CMColor colour{.rgb = {0x0000, 0x1234, 0xFFFF}};
  ASSERT_EQ(CWMatchColors(world.get(), &colour, 1), kCMSuccess);
  EXPECT_EQ(colour.rgb.red, 0xFFFF);
  EXPECT_EQ(colour.rgb.green, 0xEDCB);
  EXPECT_EQ(colour.rgb.blue, 0x0000);

  // One row of two 24-bit pixels, matched in place; at 8 bits the sum is 0xFF - 0x12 = 0xED.
  Bytes pixels = {0x00, 0x12, 0xFF, 0x80, 0x7F, 0x01};
  CMBitmap bitmap = BitmapOver(pixels, kCMLayoutRGB8, 24, 2);
  ASSERT_EQ(CWMatchBitmap(world.get(), &bitmap, nullptr, nullptr, nullptr), kCMSuccess);
  EXPECT_THAT(pixels, testing::ElementsAre(0xFF, 0xED, 0x00, 0x7F, 0x80, 0xFE));
}

}  // namespace
}  // namespace lumivane::test
