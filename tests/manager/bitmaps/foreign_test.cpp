/*
 * Checks how bitmap descriptions are translated to and from the PS and TIFF conventions, and how
 * pixels are reached and carried through a match. The layout tests walk tables: a description with
 * telltale field values goes through a conversion, and a matcher tells which fields were
 * recomputed and which were kept. Calls that may fail are wrapped so that a failure becomes a
 * value, either the zero of the tables or a status. The pixel tests work on real bytes, and the
 * last one installs a scripted CMM, for which it needs a fresh process.
 */
#include <gmock/gmock.h>

#include "manager/bitmaps/foreign_layouts.h"
#include "manager/bitmaps/foreign_pixels.h"
#include "tests/support/bitmaps.h"
#include "tests/support/plugin_worlds.h"
#include "tests/support/processes.h"
#include "tests/support/status_of.h"

namespace lumivane::test {
namespace {

using testing::ElementsAre;
using testing::FieldsAre;

// In the tables, 0 stands for a failure.

CMBitmap Described(CMPixelLayout layout) { return {nullptr, 10, 2, 999, 64, layout, 11, 22}; }

// Size, layout and row length must be new, the rest as in Described. Its 999 bytes a row have to
// become the tight length: ten pixels of 40 bits take 50.
auto HasLayout(CMPixelLayout layout, int32_t pixelSize) {
  return FieldsAre(nullptr, 10, 2, 10 * pixelSize / 8, pixelSize, layout, 11, 22);
}

TEST(ForeignLayouts, TIFFPixelsGetTheirSpaceAndLayout) {
  using enum TFMode;
  // A pixel gives its mode, the bits of a sample, the bits of the pixel and the bits of extra
  // channels. For separated inks the channels are (pixel - extra) / sample: (80 - 16) / 16 = 4 is
  // CMYK, 48 / 8 = 6 is six channels, and 24 / 8 = 3 or 72 / 8 = 9 fails. A sample of zero bits
  // fails as well. A pixel can have a space but no layout, as with 36 bits, where 36 / 8 rounds
  // down to 4.
  const struct {
    TFPixel pixel;
    CMFourCC data;
    CMPixelLayout layout;
  } cases[] = {{{kWhiteIsZero, 8, 8, 0}, kCMSpaceGray, 0x280A},
               {{kBlackIsZero, 16, 32, 16}, kCMSpaceGray, 0x008A},
               {{kRGB, 8, 32, 8}, kCMSpaceRGB, 0x0881},
               {{kRGB, 8, 40, 16}, kCMSpaceRGB, 0x2101},
               {{kRGB, 4, 12, 0}, kCMSpaceRGB, 0},
               {{kLab, 16, 64, 16}, kCMSpaceLab, 0x12908},
               {{kSeparated, 16, 80, 16}, kCMSpaceCMYK, 0x2A02},
               {{kSeparated, 8, 48, 0}, kCMSpace6Channel, 0x2312},
               {{kSeparated, 16, 80, 0}, kCMSpace5Channel, 0},
               {{kSeparated, 8, 36, 0}, kCMSpaceCMYK, 0},
               {{kSeparated, 8, 24, 0}, 0, 0},
               {{kSeparated, 8, 72, 0}, 0, 0},
               {{kSeparated, 0, 32, 0}, 0, 0},
               {{TFMode{3}, 8, 8, 0}, 0, 0}};
  for (const auto& c : cases) {
    // The difference of the addresses is the index of the row, shown when a check fails.
    EXPECT_EQ(GuardedValue([&] { return GetDataFromTFMode(c.pixel); }), c.data) << &c - cases;
    EXPECT_EQ(GuardedValue([&] { return GetTFSpaceFromTFMode(c.pixel); }), c.layout) << &c - cases;
  }
}

TEST(ForeignLayouts, BitmapsAreDescribedInBothConventions) {
  const struct {
    // The two conventions differ in flags. As layouts_test.cpp reads them, 0x40000 marks 16-bit
    // samples that end at 0x8000, 0x20000 inverted CMYK and 0x10000 signed Lab. So 0x2A02 gets
    // 0x60000 for the editor and nothing for TIFF.
    CMPixelLayout from, editor, tiff;
    // For 0x0802 that is four inks of 8 bits and one channel more, 40.
    int32_t pixelSize;  // with one extra channel
    PSMode mode;
  } cases[] = {{0x0501, 0x2101, 0x2101, 32, PSMode::kRGB},
               {0x6901, 0x42901, 0x2901, 64, PSMode::kRGB},
               {0x1881, 0x0881, 0x0881, 32, PSMode::kRGB},
               {0x7A81, 0x2A81, 0x2A81, 64, PSMode::kRGB},
               {0x0802, 0x20802, 0x0802, 40, PSMode::kCMYK},
               {0x2A02, 0x62A02, 0x2A02, 80, PSMode::kCMYK},
               {0x0A08, 0x42908, 0x12908, 64, PSMode::kLab},
               {0x2108, 0x2108, 0x12108, 32, PSMode::kLab},
               {0x400A, 0x4000A, 0x000A, 32, PSMode::kGray},
               {0x208A, 0x208A, 0x208A, 16, PSMode::kGray},
               {0xA413, 0x2413, 0x2413, 64, PSMode::kMultichannel}};
  for (const auto& c : cases) {
    EXPECT_THAT(GetPSBitmapFromBitmap(Described(c.from), 1), HasLayout(c.editor, c.pixelSize));
    EXPECT_THAT(GetTFBitmapFromBitmap(Described(c.from), 1), HasLayout(c.tiff, c.pixelSize));
    EXPECT_EQ(GetPSModeFromSpace(c.from), c.mode);
  }
  // Here the alpha of the layout itself is the extra channel: 24 + 8 = 32.
  EXPECT_THAT(GetPSBitmapFromBitmap(Described(0x0881), kOwnExtraChannels), HasLayout(0x0881, 32));
  // The colours of 0x08C1 are premultiplied by alpha, and 0x2906 is XYZ; neither has a
  // counterpart.
  EXPECT_EQ(STATUS_OF(GetPSBitmapFromBitmap(Described(0x08C1), 0)), kCMBadParameter);
  EXPECT_EQ(STATUS_OF(GetTFBitmapFromBitmap(Described(0x2906), 0)), kCMBadParameter);
  EXPECT_EQ(STATUS_OF(GetPSModeFromSpace(0x2906)), kCMBadParameter);
  EXPECT_EQ(GetPixelSizeFromSpaceNoAlpha(0x6A81), 64);
  EXPECT_EQ(GetChannelCountFromData(kCMSpaceNamed), 3u);
  EXPECT_EQ(GetChannelCountFromData(kCMSpace7Color), 7u);
  EXPECT_EQ(STATUS_OF(GetChannelCountFromData(kCMSpaceLuv)), kCMBadParameter);
}

TEST(ForeignLayouts, TheWayBackDependsOnTheCallersVersion) {
  // Pairs of rows sit on both sides of a version where the answer changes: 0x2101 with alpha gives
  // 0x0801 at 512 and 0x0881 at 513, and 0x12108 gives 0x0A08 at 511 and 0x2108 at 512.
  const struct {
    CMPixelLayout from;
    uint32_t version;
    bool alpha;
    CMPixelLayout to;
  } cases[] = {
      {0x2101, 512, true, 0x0801},   {0x2101, 513, true, 0x0881},   {0x2101, 513, false, 0x2101},
      {0x42901, 591, true, 0x2A81},  {0x42901, 591, false, 0x2A01}, {0x42901, 592, true, 0x2901},
      {0x12108, 511, false, 0x0A08}, {0x12108, 512, false, 0x2108}, {0x12908, 591, false, 0x2A08},
      {0x12908, 592, false, 0x2908}, {0x280A, 607, false, 0x000A},  {0x280A, 608, true, 0x208A},
      {0x4000A, 608, true, 0x008A},  {0x62A02, 0, false, 0x2A02},   {0x0A06, 0, false, 0x0A06},
      {0xA312, 0, false, 0x2312},    {0x0506, 0, false, 0},         {0x2903, 0, false, 0},
      {0x2905, 0, false, 0}};
  for (const auto& c : cases) {
    const auto back = [&] {
      return GetBitmapFromTFBitmap(Described(c.from), c.version, c.alpha).space;
    };
    EXPECT_EQ(GuardedValue(back), c.to) << &c - cases;
  }
  EXPECT_THAT(GetBitmapFromPSBitmap(Described(0x20802), 0, false), HasLayout(0x0802, 32));
}

TEST(ForeignPixels, SinglePixelsAreReachedOnlyInsideTheBitmap) {
  Bytes pixels = {1, 2, 3, 4};
  const CMBitmap bitmap = BitmapOver(pixels, kCMLayoutGray8, 8, 2);
  // Copies the second pixel of the first row, 2, over the first pixel of the second row, which was
  // 3.
  SetBitmapPixel(bitmap, 0, 1, GetBitmapPixel(bitmap, 1, 0));
  EXPECT_THAT(pixels, ElementsAre(1, 2, 2, 4));
  EXPECT_EQ(STATUS_OF(GetBitmapPixel(bitmap, 2, 0)), kCMBadParameter);
  EXPECT_EQ(STATUS_OF(SetBitmapPixel(bitmap, 0, -1, {})), kCMBadParameter);
}

TEST(ForeignPixels, MoveMatchMoveCarriesTheTrailingBytesAroundTheMatch) {
  RUN_IN_A_FRESH_PROCESS();
  InstallCMM(kTestCMM, CMMEntries::kListsOnly).matchColors = [](CMColor* colors, uint32_t count) {
    // Swapping red and blue makes it visible in the output whether the match took place.
    for (CMColor& color : std::span(colors, count)) std::swap(color.rgb.red, color.rgb.blue);
    return kCMSuccess;
  };
  const auto run = [](const World& world) {
    Bytes input = {1, 2, 3, 4, 5, 6, 7, 8};
    Bytes list(16);
    Bytes output(8);
    // Little-endian words in 64-bit pixels have the shape of CMColor records on a little-endian
    // machine, so the moved pixels can serve as a colour list. Two of them fill the 16 bytes.
    const CMBitmap colors = BitmapOver(list, kCMLayoutRGB16 | kCMPixelLittleEndian, 64, 2);
    // The same bitmap is source and destination of the match, which therefore works in place
    // between the two moves.
    MoveMatchMove(world.get(), 8, BitmapOver(input, kCMLayoutRGB8, 32, 2), colors, colors,
                  BitmapOver(output, kCMLayoutRGB8, 32, 2));
    return output;
  };
  // Without a world the pixels are only moved, so the output equals the input.
  EXPECT_THAT(run(nullptr), ElementsAre(1, 2, 3, 4, 5, 6, 7, 8));
  // In the first pixel 1, 2, 3 turns into 3, 2, 1, and the trailing 4 comes over from the input.
  EXPECT_THAT(run(PluginWorld(kCMSpaceRGB, kCMSpaceRGB)), ElementsAre(3, 2, 1, 4, 7, 6, 5, 8));
  // No bitmap suits this world, but a colour list does.
  EXPECT_THAT(run(PluginWorld(kCMSpace3Color, kCMSpace3Color)),
              ElementsAre(3, 2, 1, 4, 7, 6, 5, 8));
}

}  // namespace
}  // namespace lumivane::test
