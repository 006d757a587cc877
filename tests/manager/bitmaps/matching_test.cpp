/*
 * Runs CWMatchBitmap, CWCheckBitmap and CWFillLookupTexture against a scripted CMM and compares
 * the bytes, statuses and bitmap descriptions that come back. The fixture's CMM declines whole
 * bitmaps, so the manager has to unpack the pixels, hand them over as lists of colours and pack
 * the answers again. The length of each list is kept in a vector of the fixture, which shows how
 * the pixels were divided. Some tests replace an entry of the script to force another path. The
 * last test stands outside the fixture and converts between generated profiles.
 */
#include <gmock/gmock.h>

#include "tests/support/bitmaps.h"
#include "tests/support/plugin_worlds.h"
#include "tests/support/processes.h"
#include "tests/support/sample_profiles.h"

namespace lumivane::test {
namespace {

using testing::Each;
using testing::ElementsAre;

struct Progress {
  static CMBoolean Report(int32_t toDo, void* refCon) {
    auto& progress = *static_cast<Progress*>(refCon);
    progress.reports.push_back(toDo);
    // True asks for cancellation. The rows left run down to 0, so the default of -1 is never met
    // and the conversion goes to its end.
    return toDo == progress.cancelAt;
  }

  int32_t cancelAt = -1;
  std::vector<int32_t> reports = {};
};

// The CMM inverts every word of a colour, and finds those with a bright first channel out of gamut.
// Its entries for bitmaps decline.
class BitmapMatching : public testing::Test {
 protected:
  BitmapMatching() {
    cmm.matchBitmap = [](auto...) { return kCMUnsupportedLayout; };
    cmm.checkBitmap = [](auto...) { return kCMUnsupportedLayout; };
    cmm.matchColors = [this](CMColor* colors, uint32_t count) {
      lists.push_back(count);
      for (CMColor& color : std::span(colors, count)) {
        // A byte reaches the CMM repeated in both halves of a word, so 1 comes in as 0x0101,
        // leaves as 0xFEFE and is stored as 254.
        for (uint16_t& word : color.words) word = ~word;
      }
      return kCMSuccess;
    };
    cmm.checkColors = [this](CMColor* colors, uint32_t count, uint8_t* result) {
      lists.push_back(count);
      // The size rounds up, so nine colours take two bytes. They are cleared first because the
      // loop only ors bits in, the first colour at the top of byte 0; with colours 0 and 8 bright,
      // both bytes become 0x80.
      std::fill_n(result, (count + 7) / 8, 0);
      for (uint32_t i = 0; i < count; ++i) result[i / 8] |= (colors[i].gray >> 15) << (7 - i % 8);
      return kCMSuccess;
    };
  }

  // A null destination asks for the result in place, in which case `source` itself can come back
  // with another layout and row length.
  static CMStatus Match(const World& world, CMBitmap& source, CMBitmap* destination,
                        Progress* progress = nullptr) {
    return CWMatchBitmap(world.get(), &source, progress ? Progress::Report : nullptr, progress,
                         destination);
  }

  // Stands before the world because members are initialised in order of declaration: the CMM is
  // installed by the time the world is built.
  CMMScript& cmm = InstallCMM(kTestCMM);
  const World gray = PluginWorld(kCMSpaceGray, kCMSpaceGray);
  std::vector<uint32_t> lists;  // their lengths
};

// Six bytes at two a row make three rows. The callback hears the rows left before the first is
// touched and again after each, so cancelling at 3 changes nothing and cancelling at 2 leaves one
// row converted. Cancelling at 0 still returns kCMCancelled, although all rows are done.
TEST_F(BitmapMatching, ProgressCountsRowsAndCanCancel) {
  RUN_IN_A_FRESH_PROCESS();
  const struct {
    int32_t cancelAt;
    CMStatus status;
    Bytes result;
    std::vector<int32_t> reports;
  } cases[] = {{-1, kCMSuccess, {255, 254, 253, 252, 251, 250}, {3, 2, 1, 0}},
               {3, kCMCancelled, {0, 1, 2, 3, 4, 5}, {3}},
               {2, kCMCancelled, {255, 254, 2, 3, 4, 5}, {3, 2}},
               {0, kCMCancelled, {255, 254, 253, 252, 251, 250}, {3, 2, 1, 0}}};
  for (const auto& c : cases) {
    Bytes pixels = {0, 1, 2, 3, 4, 5};
    CMBitmap bitmap = BitmapOver(pixels, kCMLayoutGray8, 8, 2);
    Progress progress{c.cancelAt};
    EXPECT_EQ(Match(gray, bitmap, nullptr, &progress), c.status);
    EXPECT_EQ(pixels, c.result);
    EXPECT_EQ(progress.reports, c.reports);
  }
}

// Width 1 gives 70000 rows and width 70000 gives one row, so each dimension in turn exceeds 16
// bits. Each picture must reach the CMM as a single list, without a count cut to 16 bits.
TEST_F(BitmapMatching, MoreThan65535RowsOrColumnsGoInOneList) {
  RUN_IN_A_FRESH_PROCESS();
  for (const int32_t width : {1, 70000}) {
    Bytes pixels(70000, 1);
    CMBitmap bitmap = BitmapOver(pixels, kCMLayoutGray8, 8, width);
    EXPECT_EQ(Match(gray, bitmap, nullptr), kCMSuccess);
    EXPECT_EQ(std::ranges::count(pixels, 254), 70000);
  }
  EXPECT_THAT(lists, ElementsAre(70000, 70000));
}

// Colours are inverted but alpha is copied: RGBA 1, 2, 3, 4 becomes BGRA 252, 253, 254, 4. A
// source without alpha gives 0. In CMYK the fourth word goes in as 0 and is inverted to 255, while
// a CMY world has no black and stores 0. The 0xEE filling exposes bytes that were not written.
TEST_F(BitmapMatching, AlphaIsCarriedAndCMYGetsNoBlack) {
  RUN_IN_A_FRESH_PROCESS();
  const struct {
    CMFourCC space;
    CMPixelLayout from;
    CMPixelLayout to;
    Bytes result;
  } cases[] = {{kCMSpaceRGB, kCMLayoutRGBA8, kCMLayoutBGRA8, {252, 253, 254, 4}},
               {kCMSpaceRGB, kCMLayoutRGB8, kCMLayoutRGBA8, {254, 253, 252, 0}},
               {kCMSpaceGray, kCMLayoutARGB8, kCMLayoutGrayAlpha16, {253, 253, 1, 1}},
               {kCMSpaceCMYK, kCMLayoutRGBA8, kCMLayoutCMYK8, {254, 253, 252, 255}},
               {kCMSpaceCMY, kCMLayoutRGBA8, kCMLayoutCMYK8, {254, 253, 252, 0}}};
  for (const auto& c : cases) {
    Bytes input = {1, 2, 3, 4};
    Bytes output(4, 0xEE);
    CMBitmap source = BitmapOver(input, c.from, 32, 1);
    CMBitmap destination = BitmapOver(output, c.to, 32, 1);
    EXPECT_EQ(Match(PluginWorld(kCMSpaceRGB, c.space), source, &destination), kCMSuccess);
    EXPECT_EQ(output, c.result);
  }
}

// The first row is at byte 6 and the others lie below it. Three-byte RGB becomes two-byte gray, so
// row i moves to 6 - 2 * i: bytes 6, 4 and 2. Each write touches only rows already read, and bytes
// 0, 1 and 8 keep their values.
TEST_F(BitmapMatching, BottomUpRowsThatShrinkInPlaceStayInTheirBuffer) {
  RUN_IN_A_FRESH_PROCESS();
  Bytes pixels = {3, 0, 0, 2, 0, 0, 1, 0, 0};
  CMBitmap bitmap = {&pixels[6], 1, 3, -3, 24, kCMLayoutRGB8, 0, 0};
  Progress progress;
  ASSERT_EQ(Match(PluginWorld(kCMSpaceRGB, kCMSpaceGray), bitmap, nullptr, &progress), kCMSuccess);
  EXPECT_EQ(bitmap.rowBytes, -2);
  EXPECT_THAT(pixels, ElementsAre(3, 0, 252, 252, 253, 253, 254, 254, 0));
}

// In place, RGB turns into gray of two bytes a pixel. The first bitmap claims 8 bits a pixel, so
// its 12 pixels would need 24 bytes in a row of 12; the second has rows of 0 bytes. The
// destination is blamed although none was passed.
TEST_F(BitmapMatching, AResultInPlaceNeverOutgrowsPixelsOrRowsThatAreTooShortForTheirLayout) {
  RUN_IN_A_FRESH_PROCESS();
  Bytes pixels(12);
  for (CMBitmap bitmap : {CMBitmap{pixels.data(), 12, 1, 12, 8, kCMLayoutRGB8, 0, 0},
                          CMBitmap{pixels.data(), 4, 3, 0, 24, kCMLayoutRGB8, 0, 0}}) {
    EXPECT_EQ(Match(PluginWorld(kCMSpaceRGB, kCMSpaceGray), bitmap, nullptr),
              kCMBadDestinationBitmap);
  }
}

// Source and destination share one buffer. Writing row 0 fills bytes 0 and 1, and byte 1 is the
// source's row 1. Read too late, that row would be 254 and come out as 1 instead of 253.
TEST_F(BitmapMatching, RowsThatGrowInPlaceAreReadBeforeTheyAreOverwritten) {
  RUN_IN_A_FRESH_PROCESS();
  Bytes pixels = {1, 2, 3, 0, 0, 0};
  CMBitmap source = {pixels.data(), 1, 3, 1, 8, kCMLayoutGray8, 0, 0};
  CMBitmap destination = BitmapOver(pixels, kCMLayoutGray16, 16, 1);
  Progress progress;
  ASSERT_EQ(Match(gray, source, &destination, &progress), kCMSuccess);
  EXPECT_THAT(pixels, ElementsAre(254, 254, 253, 253, 252, 252));
}

// Success and cancellation are final, so the pixels stay as the plugin left them. After
// kCMUnsupportedConversion the colours go through matchColors, which also replaces a stray 99 in a
// separate destination. In the last case the plugin has already written into the source, and a
// second pass would take that 99 for a colour.
TEST_F(BitmapMatching, TakesOverFromAPluginUnlessPixelsWouldBeConvertedTwice) {
  RUN_IN_A_FRESH_PROCESS();
  const struct {
    CMStatus answer;
    bool writes;
    bool inPlace;
    CMStatus status;
    Bytes result;
  } cases[] = {{kCMSuccess, false, true, kCMSuccess, {1, 2}},
               {kCMCancelled, false, true, kCMCancelled, {1, 2}},
               {kCMUnsupportedConversion, false, true, kCMSuccess, {254, 253}},
               {kCMUnsupportedConversion, true, false, kCMSuccess, {254, 253}},
               {kCMNamedColorNotFound, true, true, kCMNamedColorNotFound, {1, 99}}};
  for (const auto& c : cases) {
    cmm.matchBitmap = [&](const CMBitmap*, auto, void*, CMBitmap* destination) {
      // Even when Match gets no destination, the plugin receives a description to write through,
      // and in that case its image is the source's own pixels.
      if (c.writes) static_cast<uint8_t*>(destination->image)[1] = 99;
      return c.answer;
    };
    Bytes input = {1, 2};
    Bytes output(2);
    CMBitmap source = BitmapOver(input, kCMLayoutGray8, 8, 1);
    CMBitmap destination = BitmapOver(output, kCMLayoutGray8, 8, 1);
    EXPECT_EQ(Match(gray, source, c.inPlace ? nullptr : &destination), c.status);
    EXPECT_EQ(c.inPlace ? input : output, c.result);
  }
}

// The pixels have 24 bits although Gray8 uses 8 of them, so that changing the layout to RGB8 still
// fits and fails on the colour space alone. Unequal heights are blamed on the destination,
// whichever side was shortened.
TEST_F(BitmapMatching, AFailureLeavesThePixelsAndTheirDescriptionAlone) {
  RUN_IN_A_FRESH_PROCESS();
  Bytes input(12, 1);
  Bytes output(12, 0xEE);
  const struct {
    void (*spoil)(CMBitmap&);
    CMStatus asSource;
    CMStatus asDestination;
  } cases[] = {
      {[](CMBitmap& b) { b.image = nullptr; }, kCMBadSourceBitmap, kCMBadDestinationBitmap},
      {[](CMBitmap& b) { b.width = 0; }, kCMBadSourceBitmap, kCMBadDestinationBitmap},
      {[](CMBitmap& b) { b.height = -1; }, kCMBadSourceBitmap, kCMBadDestinationBitmap},
      {[](CMBitmap& b) { b.space = kCMLayoutGamut; }, kCMBadSourceBitmap, kCMBadDestinationBitmap},
      {[](CMBitmap& b) { b.pixelSize = -8; }, kCMBadSourceBitmap, kCMBadDestinationBitmap},
      {[](CMBitmap& b) { b.height = 1; }, kCMBadDestinationBitmap, kCMBadDestinationBitmap},
      {[](CMBitmap& b) { b.space = kCMLayoutRGB8; }, kCMSpaceMismatch, kCMSpaceMismatch}};
  for (const auto& c : cases) {
    for (const bool spoilSource : {true, false}) {
      CMBitmap source = BitmapOver(input, kCMLayoutGray8, 24, 2);
      CMBitmap destination = BitmapOver(output, kCMLayoutGray8, 24, 2);
      c.spoil(spoilSource ? source : destination);
      EXPECT_EQ(Match(gray, source, &destination), spoilSource ? c.asSource : c.asDestination);
    }
  }

  CMBitmap bitmap = BitmapOver(output, kCMLayoutRGB8, 24, 2);
  EXPECT_EQ(Match(nullptr, bitmap, nullptr), kCMBadParameter);
  // This failure comes only once colours are being matched. The description must still say RGB8,
  // so it may not be updated before the conversion has succeeded.
  cmm.matchColors = [](auto...) { return kCMNamedColorNotFound; };
  EXPECT_EQ(Match(PluginWorld(kCMSpaceRGB, kCMSpaceGray), bitmap, nullptr), kCMNamedColorNotFound);
  EXPECT_EQ(bitmap.space, kCMLayoutRGB8);
  EXPECT_THAT(output, Each(0xEE));
}

// Nine pixels need two bytes, and the third byte of each result row is padding that stays 0xEE.
// Pixel 10 is column 1 of row 1, hence 0x40. One list of 18 would have put it at bit 10 of a
// continuous run, so the rows go as two lists of 9.
TEST_F(BitmapMatching, ACheckMarksEachRowInItsOwnBytes) {
  RUN_IN_A_FRESH_PROCESS();
  Bytes pixels(18);
  pixels[0] = pixels[8] = pixels[10] = 200;
  const CMBitmap source = BitmapOver(pixels, kCMLayoutGray8, 8, 9);
  Bytes bits(6, 0xEE);
  CMBitmap result = {bits.data(), 9, 2, 3, 1, kCMLayoutGamut, 0, 0};
  EXPECT_EQ(CWCheckBitmap(gray.get(), &source, nullptr, nullptr, &result), kCMSuccess);
  EXPECT_THAT(bits, ElementsAre(0x80, 0x80, 0xEE, 0x40, 0x00, 0xEE));
  EXPECT_THAT(lists, ElementsAre(9, 9));
}

TEST_F(BitmapMatching, ACheckThatIsCancelledOrMisdescribedReadsNothing) {
  RUN_IN_A_FRESH_PROCESS();
  Bytes pixels(16);
  Bytes bits(2);
  CMBitmap source = BitmapOver(pixels, kCMLayoutGray8, 8, 8);
  const auto check = [&](CMStatus answer, CMBitmap result) {
    // Copies the answer, since the script outlives this call.
    cmm.checkBitmap = [=](auto...) { return answer; };
    return CWCheckBitmap(gray.get(), &source, nullptr, nullptr, &result);
  };
  const CMBitmap good = BitmapOver(bits, kCMLayoutGamut, 1, 8);
  EXPECT_EQ(check(kCMCancelled, good), kCMCancelled);
  EXPECT_EQ(check(kCMNoGamutCheck, good), kCMNoGamutCheck);
  // The plugin would report success here, so the error must come from the manager's own look at
  // the result: one row for a source of two, and then no image.
  EXPECT_EQ(check(kCMSuccess, {bits.data(), 8, 1, 1, 1, kCMLayoutGamut, 0, 0}),
            kCMBadDestinationBitmap);
  EXPECT_EQ(check(kCMSuccess, {nullptr, 8, 2, 1, 1, kCMLayoutGamut, 0, 0}),
            kCMBadDestinationBitmap);
  EXPECT_EQ(check(kCMUnsupportedLayout, {bits.data(), 8, 2, 1, 8, kCMLayoutGamut, 0, 0}),
            kCMBadDestinationBitmap);
  source.space = kCMLayoutRGB565;
  EXPECT_EQ(check(kCMUnsupportedLayout, good), kCMSpaceMismatch);
  EXPECT_THAT(lists, testing::IsEmpty());
}

// 17 * 17 * 17 points of four bytes make 19652. Red runs fastest and blue slowest, so the first
// entry read is red 16, green 0, blue 8 and the next is red 0, green 1, blue 8. Inverted, green
// 1/16 gives 239 and blue 8/16 gives 127; the fourth byte is 255.
TEST_F(BitmapMatching, ALookupTextureHoldsTheMatchedGrid) {
  RUN_IN_A_FRESH_PROCESS();
  const World rgb = PluginWorld(kCMSpaceRGB, kCMSpaceRGB);
  Bytes texture(19652);
  ASSERT_EQ(CWFillLookupTexture(rgb.get(), 17, 0, 19652, texture.data()), kCMSuccess);
  EXPECT_THAT(std::vector(&texture[4 * (8 * 17 * 17 + 16)], &texture[4 * (8 * 17 * 17 + 18)]),
              ElementsAre(0, 255, 127, 255, 255, 239, 127, 255));

  EXPECT_EQ(CWFillLookupTexture(gray.get(), 2, 0, 19652, texture.data()), kCMSpaceMismatch);
  EXPECT_EQ(CWFillLookupTexture(rgb.get(), 2, 1, 19652, texture.data()), kCMBadParameter);
  EXPECT_EQ(CWFillLookupTexture(rgb.get(), 17, 0, 19651, texture.data()), kCMBadParameter);
  // 0 and 1 leave no step between points. 1024 needs 2^32 bytes, which is 0 in 32 bits, and 1 <<
  // 22 needs 2^68, which is 0 even in 64 bits, so the limit has to be checked before multiplying.
  for (const uint32_t gridPoints : {0u, 1u, 1024u, 2048u, 1u << 22}) {
    EXPECT_EQ(CWFillLookupTexture(rgb.get(), gridPoints, 0, UINT32_MAX, texture.data()),
              kCMBadParameter);
  }
}

// In the half range 0x8000 is full, so 0x4000 is one half. Gamma 2.0 makes it one quarter, 0x2000,
// within the tolerance. The named colour 99 does not exist, and that error must come through
// unchanged.
TEST(BuiltInFallback, ServesALayoutThatTheCMMDeclinesButHidesNoOtherFailure) {
  World world;
  const auto linear = OpenBuilt(GrayProfile(1.0));
  ASSERT_EQ(NCWNewColorWorld(world.Out(), OpenBuilt(GrayProfile(2.0)).get(), linear.get()),
            kCMSuccess);
  Bytes pixels = {0x40, 0x00};  // one half
  CMBitmap bitmap = BitmapOver(pixels, kCMLayoutGray16 | kCMPixelHalfRange, 16, 1);
  EXPECT_EQ(CWMatchBitmap(world.get(), &bitmap, nullptr, nullptr, nullptr), kCMSuccess);
  EXPECT_NEAR(LoadBigEndian<uint16_t>(pixels.data()), 0x2000, 0x40);

  ASSERT_EQ(NCWNewColorWorld(world.Out(), OpenBuilt(NamedColorProfile()).get(), linear.get()),
            kCMSuccess);
  pixels = {0, 0, 0, 99};
  bitmap = BitmapOver(pixels, kCMLayoutNamed32, 32, 1);
  EXPECT_EQ(CWMatchBitmap(world.get(), &bitmap, nullptr, nullptr, nullptr), kCMNamedColorNotFound);
}

}  // namespace
}  // namespace lumivane::test
