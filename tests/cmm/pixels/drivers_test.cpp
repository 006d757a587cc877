/*
 * Runs the bitmap, colour list, float, gamut and sample table drivers on small made-up data and
 * checks both what reaches the nodes and what is written back. A test builds a World and a node,
 * runs a driver, then reads the node's notes (ranAt, entries, vectorUnit) and the output. Spy
 * leaves colours alone, Shuffle makes a lost or doubled conversion show, and Threshold yields
 * gamut bits. The entries count adds up over calls, so it is read before a node is used again.
 */
#include <cmath>
#include <cstdlib>

#include "cmm/core/runtime/preferences.h"
#include "cmm/pixels/drivers/gamut_check.h"
#include "cmm/pixels/drivers/table_driver.h"
#include "tests/cmm/pixels/fixtures.h"

namespace lumivane::cmm {
namespace {

using testing::Each;
using testing::ElementsAre;
using testing::ElementsAreArray;

// Starts from the precision the node reports and moves on until both codecs can serve it. RGBA8
// runs at 8 bits, the same size of pixel as BGRA8 at kPrecisionMin, and RGB16 at kPrecisionMax.
TEST(BitmapDriver, RunsAtTheNearestPrecisionThatBothCodecsServe) {
  const struct {
    CMPixelLayout layout;
    CMMPrecisionType node;
    int32_t preference;
    bool blackPoint;
    uint32_t expected;  // 0: refused
  } kCases[] = {
      {kCMLayoutRGBA8, kPrecision8Bits, 0, false, kPrecision8Bits},
      {kCMLayoutRGBA8, kPrecision8Bits, -7, false, kPrecision8Bits},
      {kCMLayoutBGRA8, kPrecision8Bits, 0, false, kPrecisionMin},
      {kCMLayoutRGBA8 | kCMPixelPremultiplied, kPrecision8Bits, 0, false, kPrecisionMin},
      {kCMLayoutRGBA8, kPrecisionMin, 0, false, kPrecisionMin},
      {kCMLayoutRGBA8, kPrecisionMin, 0, true, kPrecisionMax},
      {kCMLayoutRGBA8, kPrecisionMin, 3, false, kPrecisionMax},
      {kCMLayoutRGB16, kPrecisionMin, 0, false, kPrecisionMax},
      {kCMLayoutRGBA8, kPrecisionMin, 5, false, kPrecisionMax},
      {kCMLayoutRGBA8, kPrecisionMin, 6, false, 0},
  };
  Bytes pixel(8);
  for (const auto& test : kCases) {
    // A new node has ranAt at 0, and a refused job reaches no Convert, so 0 stands for refusal.
    Spy node(test.node);
    World world;
    world.bpcActive = test.blackPoint;
    GetPrefs().precision = test.preference;
    const CMBitmap bitmap = BitmapAt(pixel.data(), test.layout, 64, 1);
    EXPECT_EQ(Process(&node, world, bitmap, bitmap), test.expected != 0 ? 0 : kCMUnsupportedLayout);
    EXPECT_EQ(node.ranAt, test.expected) << &test - kCases;
  }
  // The preference is global; the last case leaves it at 6, which would refuse jobs in later
  // tests.
  GetPrefs().precision = 0;

  Spy node;
  World world;
  world.bpcActive = true;
  // While the variable is set, a job with bpcActive stays at kPrecisionMin; the table above has
  // kPrecisionMax for one. It is unset at once because the environment outlives the test.
  setenv("ZELPHCMM_BPCPRECISION", "", 1);
  const CMBitmap bitmap = BitmapAt(pixel.data(), kCMLayoutRGB8, 24, 1);
  Process(&node, world, bitmap, bitmap);
  unsetenv("ZELPHCMM_BPCPRECISION");
  EXPECT_EQ(node.ranAt, kPrecisionMin);
}

// Process offers the vector unit, and the node notes whether the driver passed the offer on. It
// takes 1024 pixels, and a pixel of 40 bits on either side withdraws it.
TEST(BitmapDriver, AllowsTheVectorUnitForEnoughPixelsOf24Or32Bits) {
  const auto allowed = [](int32_t sourceSize, int32_t destinationSize, int32_t width) {
    Spy node;
    Bytes source(8192);
    Bytes destination(8192);
    Process(&node, World(), BitmapAt(source.data(), kCMLayoutRGB8, sourceSize, width),
            BitmapAt(destination.data(), kCMLayoutRGB8, destinationSize, width));
    return node.vectorUnit.load();
  };
  EXPECT_TRUE(allowed(24, 32, 1024));
  EXPECT_FALSE(allowed(24, 32, 1023));
  EXPECT_FALSE(allowed(40, 32, 1024));
  EXPECT_FALSE(allowed(24, 40, 1024));
}

// Neighbouring pixels of Noise differ, so a chunk holds 768 of them and the 3000 count down to
// 2232, 1464, 696 and 0. A cancelled job still makes a closing call with 0, hence the two zeros
// when the cancel itself comes at 0.
TEST(BitmapDriver, ReportsEachChunkAndStopsWhenAsked) {
  const struct {
    int32_t cancelAt;
    std::vector<int32_t> calls;
    ptrdiff_t converted;
  } kCases[] = {
      {-1, {3000, 2232, 1464, 696, 0}, 3000},
      {3000, {3000, 0}, 0},
      {1464, {3000, 2232, 1464, 0}, 1536},
      {0, {3000, 2232, 1464, 696, 0, 0}, 3000},
  };
  for (const auto& test : kCases) {
    Spy node;
    Bytes source = Noise(9000);
    Bytes result(9000, 0xFF);
    Progress progress{[&](int32_t remaining) { return remaining == test.cancelAt; }};
    EXPECT_EQ(Process(&node, World(), BitmapAt(source.data(), kCMLayoutRGB8, 24, 100, 30),
                      BitmapAt(result.data(), kCMLayoutRGB8, 24, 100, 30), &progress),
              test.cancelAt < 0 ? 0 : kCMCancelled);
    EXPECT_EQ(progress.calls, test.calls);
    // Noise never yields 0xFF, so what is left of the fill counts the bytes not written:
    // cancelling at 1464 leaves 3 * 1464.
    EXPECT_EQ(std::ranges::count(result, 0xFF), 3 * (3000 - test.converted));
  }
}

// The second chunk starts the run afresh although its colour ended the first one: 768 entries and
// 1 more. That one entry then covers the remaining 3232 pixels.
TEST(BitmapDriver, ConvertsARunOnceAcrossRowsButNotAcrossChunks) {
  // 768 different pixels fill a chunk; the last of them goes on to the end.
  Bytes pixels = Noise(40 * 404);
  for (int pixel = 768; pixel < 4000; ++pixel) {
    // Pixel 767 is column 67 of row 7. Its three colour bytes are copied and the leading alpha is
    // not, so the run has to hold while alpha changes.
    std::copy_n(&pixels[7 * 404 + 67 * 4 + 1], 3, &pixels[pixel / 100 * 404 + pixel % 100 * 4 + 1]);
  }
  Spy node;
  Progress progress;
  const CMBitmap bitmap{pixels.data(), 100, 40, 404, 32, kCMLayoutARGB8, 0, 0};
  EXPECT_EQ(Process(&node, World(), bitmap, bitmap, &progress), 0);
  EXPECT_EQ(node.entries, 769U);
  EXPECT_THAT(progress.calls, ElementsAre(4000, 3232, 0));
}

// Shuffle alters what it converts, so any write would show. 4 by 2 and 2 by 4 have equal pixel
// counts and are still refused; 65536 by 65537 exceeds 32 bits; -2 by -2 has a positive product,
// so the signs must be checked apart from it.
TEST(BitmapDriver, RefusesUnequalAndUncountableDimensionsWithNothingWritten) {
  Shuffle node(3, 3);
  Bytes memory = Noise(256);
  const auto status = [&](CMMConvNode* chain, int32_t width, int32_t height, int32_t toWidth,
                          int32_t toHeight) {
    return Process(chain, World(), BitmapAt(memory.data(), kCMLayoutRGB8, 24, width, height),
                   BitmapAt(&memory[128], kCMLayoutRGB8, 24, toWidth, toHeight));
  };
  EXPECT_EQ(status(&node, 4, 4, 4, 3), kCMBadDestinationBitmap);
  EXPECT_EQ(status(nullptr, 4, 2, 2, 4), kCMBadDestinationBitmap);
  EXPECT_EQ(status(&node, 65536, 65537, 65536, 65537), kCMBadDestinationBitmap);
  EXPECT_EQ(status(&node, -2, -2, -2, -2), kCMBadSourceBitmap);
  EXPECT_EQ(memory, Noise(256));
}

// Components are little-endian 16-bit words up to four channels, bytes for 6CLR and one 32-bit
// word for an index. Lab turns its second word 0x0403 into 0xFBFC, stored one higher as FD FB. The
// index 0x04030101 is subtracted from 2^24 and wraps to 0xFCFCFEFF.
TEST(ColorDriver, RewritesOnlyTheChannelsOfEachSpace) {
  const struct {
    CMMColorSpaceType space;
    Bytes expected;
  } kCases[] = {
      {kCMSpaceGray, {0xFF, 0xFE, 3, 4, 5, 6, 7, 8}},
      {kDeviceLabSpace, {0xFD, 0xFB, 5, 6, 1, 1, 7, 8}},
      {FourCC("4CLR"), {0xFD, 0xFB, 5, 6, 7, 8, 1, 1}},
      {FourCC("6CLR"), {0xFE, 3, 4, 5, 6, 1, 7, 8}},
      {kNamedIndexSpace, {0xFF, 0xFE, 0xFC, 0xFC, 5, 6, 7, 8}},
  };
  for (const auto& test : kCases) {
    const World world(test.space);
    Shuffle node(world.matchChannels, world.matchChannels);
    std::vector<CMColor> colors(10, {.bytes = {1, 1, 3, 4, 5, 6, 7, 8}});
    CMMColorParams job{&node, &world, colors.data(), 10};
    EXPECT_EQ(CMMProcessColors(&job), 0);
    // Ten equal colours make one entry; the last is then examined to see that the result was
    // spread over the run.
    EXPECT_EQ(node.entries, 1U);
    EXPECT_THAT(colors.back().bytes, ElementsAreArray(test.expected)) << FourCCText(test.space);
  }
}

// The space is looked at only when there is a chain: without one the same job succeeds.
TEST(ColorDriver, RefusesSpacesThatNoColourHoldsUnlessThereIsNothingToDo) {
  for (const CMMColorSpaceType space :
       {FourCC("2CLR"), FourCC("9CLR"), FourCC("FCLR"), kPCSLabSpace}) {
    Spy node;
    CMColor color = {};
    const World world(kCMSpaceRGB, space);
    CMMColorParams job{&node, &world, &color, 1};
    EXPECT_EQ(CMMProcessColors(&job), kCMUnsupportedLayout);
    job.sequence = nullptr;
    EXPECT_EQ(CMMProcessColors(&job), 0);
  }
}

// One row of interleaved planes: plane k starts k floats in and the column stride is the number of
// planes. The row stride can be 0 because there is no second row.
CMFloatBitmap Chunky(float* first, CMFourCC space, int32_t planes, uint32_t width,
                     uint32_t flags = 0) {
  CMFloatBitmap bitmap{0, {}, 1, width, 0, planes, space, flags};
  for (int32_t plane = 0; plane < planes; ++plane) bitmap.buffers[plane] = first + plane;
  return bitmap;
}

CMMErr Process(CMMConvNode* chain, const World& world, const CMFloatBitmap& source,
               CMFloatBitmap destination) {
  CMMBitmapParams job{
      .sequence = chain, .world = &world, .floatSource = &source, .floatDestination = &destination};
  return CMMProcessFloatBitmap(&job);
}

TEST(FloatDriver, CarriesValuesUnscaledFromInterleavedToBackwardPlanes) {
  constexpr int32_t kPixels = 2000;
  std::vector<float> source(kPixels * 4);
  // Dividing by 8 gives two neighbouring pixels the same colour, while alpha is the index and
  // differs in each. Colours run from -50 to 2949, so clipping to 0..1 would show.
  for (int32_t i = 0; i < kPixels * 4; ++i) source[i] = i % 4 == 3 ? i : i / 8 * 3 + i % 4 - 50;
  CMFloatBitmap from = Chunky(source.data(), kCMSpaceRGB, 4, 50, kCMFloatAlpha);
  from.height = 40;
  from.rowStride = 200;

  std::vector<float> result(kPixels * 4);
  // Each plane is addressed from its last float with negative strides, so pixel i lies at
  // buffers[k][-i].
  float* last = &result[kPixels - 1];
  const CMFloatBitmap to{
      0,           {last, last + kPixels, last + 2 * kPixels, last + 3 * kPixels},
      40,          50,
      -50,         -1,
      kCMSpaceRGB, kCMFloatAlpha};
  Shuffle node(3, 3);
  ASSERT_EQ(Process(&node, World(), from, to), 0);
  EXPECT_EQ(node.entries, kPixels / 2 + 1U) << "pairs, of which the end of a chunk parts one";
  for (int32_t i = 0; i < kPixels; ++i) {
    const float* pixel = &source[i * 4];
    const float got[] = {to.buffers[0][-i], to.buffers[1][-i], to.buffers[2][-i],
                         to.buffers[3][-i]};
    ASSERT_THAT(got, ElementsAre(1 - pixel[1], pixel[2], pixel[0], pixel[3])) << i;
  }
  // CMY has three channels too, so the refusal comes from the space and not from the count.
  EXPECT_EQ(Process(&node, World(kCMSpaceRGB, kCMSpaceCMY), from, to), kCMUnsupportedLayout);
}

// The first pixel, 0.125 at alpha 0.5, is divided to 0.25, inverted to 0.75 and multiplied back to
// 0.375. At alpha 0 the colour counts as 0, which inverts to 1. A copy between premultiplied
// bitmaps leaves even that pixel alone, and without kCMFloatAlpha the premultiplied flag has no
// effect.
TEST(FloatDriver, MatchesPremultipliedColoursAsPlainOnes) {
  constexpr uint32_t kBoth = kCMFloatAlpha | kCMFloatPremultiplied;
  const struct {
    bool chain;
    uint32_t from, to;
    std::vector<float> expected;
  } kCases[] = {
      {true, kBoth, kBoth, {0.375F, 0.5F, 0.125F, 0.25F, 0, 0}},
      {true, kBoth, kCMFloatAlpha, {0.75F, 0.5F, 0.5F, 0.25F, 1, 0}},
      {false, kCMFloatAlpha, kBoth, {0.0625F, 0.5F, 0.03125F, 0.25F, 0, 0}},
      {false, kBoth, kBoth, {0.125F, 0.5F, 0.125F, 0.25F, 0.125F, 0}},
      {true, kCMFloatPremultiplied, kCMFloatPremultiplied, {0.875F, -1, 0.875F, -1, 0.875F, -1}},
  };
  for (const auto& test : kCases) {
    Shuffle node(1, 1);
    std::vector<float> source = {0.125F, 0.5F, 0.125F, 0.25F, 0.125F, 0};
    std::vector<float> result(6, -1);
    EXPECT_EQ(Process(test.chain ? &node : nullptr, World(kCMSpaceGray),
                      Chunky(source.data(), kCMSpaceGray, 2, 3, test.from),
                      Chunky(result.data(), kCMSpaceGray, 2, 3, test.to)),
              0);
    EXPECT_EQ(result, test.expected) << &test - kCases;
  }
}

// A destination that starts later, or has four floats a pixel against three, overwrites source
// pixels not yet converted unless they are read first.
TEST(FloatDriver, GivesOverlappingPlanesTheResultOfSeparateOnes) {
  constexpr uint32_t kWidth = 2000;
  for (const auto& [space, shift] :
       {std::pair{kCMSpaceRGB, 0}, {kCMSpaceRGB, 1}, {kCMSpaceRGB, 30}, {kCMSpaceCMYK, 0}}) {
    const World world(kCMSpaceRGB, space);
    Shuffle node(3, world.matchChannels);
    const Bytes noise = Noise(kWidth * 5);
    std::vector<float> shared(noise.begin(), noise.end());
    // Copied before either run, so floats outside the destination match as well and the whole
    // vectors can be compared.
    std::vector<float> apart = shared;
    const CMFloatBitmap source = Chunky(shared.data(), kCMSpaceRGB, 3, kWidth);
    EXPECT_EQ(
        Process(&node, world, source, Chunky(&apart[shift], space, world.matchChannels, kWidth)),
        0);
    EXPECT_EQ(
        Process(&node, world, source, Chunky(&shared[shift], space, world.matchChannels, kWidth)),
        0);
    EXPECT_TRUE(shared == apart) << shift;
  }
}

// 4097 * 4097 is 16785409, just above 2^24 = 16777216, up to which a float counts exactly. The
// colours are all equal, yet the run must be split into two entries.
TEST(FloatDriver, EndsARunBeforeItsCountStopsBeingExact) {
  // The rows of each bitmap overlap, so that more than 2^24 pixels need little memory.
  constexpr int32_t kSide = 4097;
  std::vector<float> source(kSide, 0.25F);
  std::vector<float> result(2 * kSide - 1);
  Shuffle node(1, 1);
  EXPECT_EQ(Process(&node, World(kCMSpaceGray),
                    CMFloatBitmap{0, {source.data()}, kSide, kSide, 0, 1, kCMSpaceGray, 0},
                    CMFloatBitmap{0, {result.data()}, kSide, kSide, 1, 1, kCMSpaceGray, 0}),
            0);
  EXPECT_EQ(node.entries, 2U);
  EXPECT_THAT(result, Each(0.75F));
}

TEST(GamutCheck, SetsOneBitAPixelAndClearsTheEndOfEachRow) {
  // The width makes chunks end in the middle of bytes. The result lies bottom up.
  constexpr int32_t kWidth = 1003;
  constexpr int32_t kRowBytes = 127;
  Bytes gray = Noise(kWidth * 4);
  // A run over the row end: 13 pixels in row 0 and 27 in row 1.
  std::fill_n(&gray[990], 40, 200);
  Bytes expected(kRowBytes * 4, 0xFF);
  Bytes result = expected;
  for (int32_t row = 0; row < 4; ++row) {
    uint8_t* bits = &expected[(3 - row) * kRowBytes];
    // 1003 pixels take 126 bytes, the last with three pixels and five clear bits. Byte 127 is
    // padding and keeps 0xFF.
    std::fill_n(bits, 126, 0);
    for (int32_t x = 0; x < kWidth; ++x)
      bits[x / 8] |= (gray[row * kWidth + x] > 127) << (7 - x % 8);
  }

  Threshold node;
  World world(kCMSpaceGray);
  const CMBitmap source = BitmapAt(gray.data(), kCMLayoutGray8, 8, kWidth, 4);
  CMBitmap bits{&result[3 * kRowBytes], kWidth, 4, -kRowBytes, 1, kCMLayoutGamut, 0, 0};
  EXPECT_EQ(CheckBitmapGamut(world, &source, &bits, nullptr), kCMNoGamutCheck);

  world.checkSequence = &node;
  Progress cancel{[](int32_t) { return true; }};
  EXPECT_EQ(CheckBitmapGamut(world, &source, &bits, &cancel.notifier), kCMCancelled);
  EXPECT_THAT(result, Each(0xFF));
  EXPECT_EQ(CheckBitmapGamut(world, &source, &bits, nullptr), 0);
  EXPECT_EQ(result, expected);

  bits.space |= kCMPixelReversed;
  EXPECT_EQ(CheckBitmapGamut(world, &source, &bits, nullptr), kCMUnsupportedLayout);
  // With both the layout and the height wrong, the height is reported, so dimensions are checked
  // first.
  bits.height = 3;
  EXPECT_EQ(CheckBitmapGamut(world, &source, &bits, nullptr), kCMBadDestinationBitmap);
}

// Colours 0 and 9 give the top bit of the first byte and the second bit of the next. The six bits
// left over are cleared, and the third byte is not touched.
TEST(GamutCheck, PacksTheResultsOfAList) {
  Threshold node;
  World world;
  world.checkSequence = &node;
  CMColor colors[10] = {};
  colors[0].rgb.red = colors[9].rgb.red = 0xC000;
  Bytes result(3, 0xFF);
  EXPECT_EQ(CheckColorsGamut(world, colors, 10, result.data()), 0);
  EXPECT_THAT(result, ElementsAre(0x80, 0x40, 0xFF));
  EXPECT_EQ(CheckColorsGamut(world, colors, 10, nullptr), kCMUnsupportedLayout);
}

TEST(TableDriver, ReplacesTheFirstSamplesOfEachItem) {
  for (const auto& [inputs, outputs] : {std::pair{2U, 15U}, {4U, 3U}}) {
    const uint32_t size = std::max(inputs, outputs);
    const Bytes noise = Noise(1000 * size);
    std::vector<uint16_t> table(noise.begin(), noise.end());
    Shuffle node(inputs, outputs);
    ConvertSampleTable(&node, nullptr, size, table, inputs, outputs);
    for (size_t i = 0; i < table.size(); ++i) {
      const uint32_t k = i % size;
      // Mirrors Shuffle within one item. With four inputs and three outputs, the fourth sample
      // must stay as it was.
      const int input = k < outputs ? noise[i - k + (k + 1) % inputs] : noise[i];
      ASSERT_NEAR(table[i], k == 0 ? 0xFFFF - input : input, k == 0 ? 1 : 0) << i;
    }
  }
}

}  // namespace
}  // namespace lumivane::cmm
