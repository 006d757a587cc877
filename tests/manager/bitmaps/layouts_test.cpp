// Every layout, as a CMM without entries for bitmaps sees it.
#include <gmock/gmock.h>

#include <map>

#include "tests/support/bitmaps.h"
#include "tests/support/plugin_worlds.h"
#include "tests/support/processes.h"

namespace lumivane::test {
namespace {

using Words = std::array<uint16_t, 4>;

// The key is the model in the low bits of a layout. Models 5 and 7, Yxy and Luv, are left out,
// because no world takes them; code that looks up a model must allow for that.
const std::map<uint32_t, CMFourCC> kSpaceOfModel = {
    {1, kCMSpaceRGB},     {2, kCMSpaceCMYK},      {3, kCMSpaceHSV},     {4, kCMSpaceHLS},
    {6, kCMSpaceXYZ},     {8, kCMSpaceLab},       {10, kCMSpaceGray},   {16, kCMSpaceNamed},
    {17, kCMSpace5Color}, {18, kCMSpace6Channel}, {19, kCMSpace7Color}, {20, kCMSpace8Channel}};

// One pixel with the colour it must be read as, and the bytes that writing this colour back must
// give.
struct Sample {
  CMPixelLayout layout;
  Bytes pixel;
  // Unused words are zero. Narrow samples are spread over 16 bits: 0x12 gives 0x1212, and the
  // five-bit samples of 0x0501 are multiplied by 0x0842, so 16 gives 0x8420. In 8-bit Lab, a and b
  // are only shifted, so 0x7F gives 0x7F00.
  Words color;           // what the CMM gets
  // Left empty when the same bytes come back.
  Bytes rewritten = {};  // where writing the colour does not give the pixel again
};

// Fills bytes that must not be written. It also stands inside some samples, for the unused last
// two bytes of 64-bit pixels with three 16-bit channels.
constexpr uint8_t kUntouched = 0xEE;

// clang-format off
const Sample kAcceptedLayouts[] = {
    {0x280A, {0x80}, {0x8080}},
    {0x000A, {0x12, 0x34}, {0x1234}},
    {0x400A, {0x34, 0x12}, {0x1234}},
    {0x4000A, {0x80, 0x00}, {0xFFFF}, {0x7F, 0xFF}},
    {0x4400A, {0x01, 0x00}, {1}, {0, 0}},
    {0x208A, {0x12, 0x34}, {0x1212}},
    {0x20CA, {0x11, 0x33}, {0x5555}},
    {0x008A, {0x12, 0x34, 0x56, 0x78}, {0x1234}},
    {0x408A, {0x34, 0x12, 0x78, 0x56}, {0x1234}},
    {0x00CA, {0x10, 0x01, 0x33, 0x33}, {0x5005}},
    {0x40CA, {0x01, 0x10, 0x33, 0x33}, {0x5005}},
    {0x0501, {0x7E, 0x01}, {0xFFFE, 0x8420, 0x0842}},
    {0x4501, {0x01, 0x7E}, {0xFFFE, 0x8420, 0x0842}},
    {0x0601, {0xFC, 0x01}, {0xFFFF, 0x8208, 0x0842}},
    {0x4601, {0x01, 0xFC}, {0xFFFF, 0x8208, 0x0842}},
    {0x2101, {1, 2, 3}, {0x0101, 0x0202, 0x0303}},
    {0x2106, {1, 2, 3}, {0x0101, 0x0202, 0x0303}},
    {0x2108, {0x80, 0x80, 0x7F}, {0x8080, 0x8000, 0x7F00}},
    {0x0801, {9, 1, 2, 3}, {0x0101, 0x0202, 0x0303}, {0, 1, 2, 3}},
    {0x0802, {1, 2, 3, 4}, {0x0101, 0x0202, 0x0303, 0x0404}},
    {0x0881, {1, 2, 3, 4}, {0x0101, 0x0202, 0x0303}},
    {0x1881, {4, 1, 2, 3}, {0x0101, 0x0202, 0x0303}},
    {0x08C1, {0x40, 0, 0x80, 0x80}, {32767, 0, 0xFFFF}},
    {0x18C1, {0x33, 1, 2, 3}, {0x0505, 0x0A0A, 0x0F0F}},
    {0x0A03, {0x3F, 0xF8, 0x08, 0x04}, {0xFFFF, 0x8080, 0x0101}},
    {0x0A04, {0x3F, 0xF8, 0x08, 0x04}, {0xFFFF, 0x8080, 0x0101}},
    {0x0A06, {0x3F, 0xF8, 0x08, 0x04}, {0xFFFF, 0x8080, 0x0101}},
    {0x0A08, {0xFF, 0xC8, 0x00, 0x07}, {0xFFFF, 0x8080, 0x0101}, {0x3F, 0xF8, 0x08, 0x04}},
    {0x2710, {1, 2, 3, 4}, {0x0304, 0x0102}},
    {0x6710, {4, 3, 2, 1}, {0x0304, 0x0102}},
    {0x2211, {1, 2, 3, 4, 5}, {0x0201, 0x0403, 0x0005}},
    {0x2312, {1, 2, 3, 4, 5, 6}, {0x0201, 0x0403, 0x0605}},
    {0x2413, {1, 2, 3, 4, 5, 6, 7}, {0x0201, 0x0403, 0x0605, 0x0007}},
    {0x2514, {1, 2, 3, 4, 5, 6, 7, 8}, {0x0201, 0x0403, 0x0605, 0x0807}},
    {0x2901, {1, 2, 3, 4, 5, 6}, {0x0102, 0x0304, 0x0506}},
    {0x2903, {1, 2, 3, 4, 5, 6}, {0x0102, 0x0304, 0x0506}},
    {0x2904, {1, 2, 3, 4, 5, 6}, {0x0102, 0x0304, 0x0506}},
    {0x2906, {1, 2, 3, 4, 5, 6}, {0x0102, 0x0304, 0x0506}},
    {0x2908, {1, 2, 3, 4, 5, 6}, {0x0102, 0x0304, 0x0506}},
    {0x6901, {2, 1, 4, 3, 6, 5}, {0x0102, 0x0304, 0x0506}},
    {0x6906, {2, 1, 4, 3, 6, 5}, {0x0102, 0x0304, 0x0506}},
    {0x6908, {2, 1, 4, 3, 6, 5}, {0x0102, 0x0304, 0x0506}},
    {0x42901, {0, 0, 1, 2, 3, 4}, {0, 0x0203, 0x0607}, {0, 0, 1, 1, 3, 3}},
    {0x42908, {0, 0, 1, 2, 3, 4}, {0, 0x0203, 0x0607}, {0, 0, 1, 1, 3, 3}},
    {0x46901, {0, 0, 2, 1, 4, 3}, {0, 0x0203, 0x0607}, {0, 0, 1, 1, 3, 3}},
    {0x46908, {0, 0, 2, 1, 4, 3}, {0, 0x0203, 0x0607}, {0, 0, 1, 1, 3, 3}},
    {0x2A01, {1, 2, 3, 4, 5, 6, kUntouched, kUntouched}, {0x0102, 0x0304, 0x0506}},
    {0x2A08, {1, 2, 3, 4, 5, 6, kUntouched, kUntouched}, {0x0102, 0x0304, 0x0506}},
    {0x6A01, {2, 1, 4, 3, 6, 5, kUntouched, kUntouched}, {0x0102, 0x0304, 0x0506}},
    {0x6A08, {2, 1, 4, 3, 6, 5, kUntouched, kUntouched}, {0x0102, 0x0304, 0x0506}},
    {0x2A02, {1, 2, 3, 4, 5, 6, 7, 8}, {0x0102, 0x0304, 0x0506, 0x0708}},
    {0x6A02, {2, 1, 4, 3, 6, 5, 8, 7}, {0x0102, 0x0304, 0x0506, 0x0708}},
    {0x42A02, {0, 0, 0, 0, 0, 0, 1, 2}, {0, 0, 0, 0x0203}, {0, 0, 0, 0, 0, 0, 1, 1}},
    {0x46A02, {0, 0, 0, 0, 0, 0, 2, 1}, {0, 0, 0, 0x0203}, {0, 0, 0, 0, 0, 0, 1, 1}},
    {0x2A81, {1, 2, 3, 4, 5, 6, 7, 8}, {0x0102, 0x0304, 0x0506}},
    {0x6A81, {2, 1, 4, 3, 6, 5, 8, 7}, {0x0102, 0x0304, 0x0506}},
    {0x3A81, {7, 8, 1, 2, 3, 4, 5, 6}, {0x0102, 0x0304, 0x0506}},
    {0x7A81, {8, 7, 2, 1, 4, 3, 6, 5}, {0x0102, 0x0304, 0x0506}},
    {0x2AC1, {0, 1, 0, 2, 0, 3, 0x33, 0x33}, {5, 10, 15}},
    {0x6AC1, {1, 0, 2, 0, 3, 0, 0x33, 0x33}, {5, 10, 15}},
    {0x3AC1, {0x33, 0x33, 0, 1, 0, 2, 0, 3}, {5, 10, 15}},
    {0x7AC1, {0x33, 0x33, 1, 0, 2, 0, 3, 0}, {5, 10, 15}},
};

// Kept apart from kAcceptedLayouts, since the scan below expects just the layouts of that table
// and does not reach the reversed, signed or inverted ones here; the last three rows repeat
// layouts with unusual values. In 0x28802 the bytes FF FE FD 00 are turned round to 00 FD FE FF
// and inverted to FF 02 01 00. With an alpha of zero the colours cannot be divided by it, so they
// are read as they stand and written as zeros. In 0x20CA, 0x90 over an alpha of 0x80 exceeds full
// scale, so it is capped and written back as 0x80.
const Sample kSpecialCases[] = {
    // Reversed.
    {0xA101, {3, 2, 1}, {0x0101, 0x0202, 0x0303}},
    {0x8801, {3, 2, 1, 9}, {0x0101, 0x0202, 0x0303}, {3, 2, 1, 0}},
    {0x8881, {4, 3, 2, 1}, {0x0101, 0x0202, 0x0303}},
    {0x9881, {3, 2, 1, 4}, {0x0101, 0x0202, 0x0303}},
    {0xA08A, {9, 1}, {0x0101}},
    {0xA211, {5, 4, 3, 2, 1}, {0x0201, 0x0403, 0x0005}},
    // Signed Lab and inverted CMYK, which mean nothing to other models.
    {0x12908, {0x12, 0x34, 0xFF, 0xFF, 0x00, 0x01}, {0x1234, 0x7FFF, 0x8001}},
    {0x28802, {0xFF, 0xFE, 0xFD, 0}, {0xFFFF, 0x0202, 0x0101, 0}},
    {0x30801, {0, 1, 2, 3}, {0x0101, 0x0202, 0x0303}},
    // No alpha at all; samples beyond their range.
    {0x08C1, {1, 2, 3, 0}, {0x0101, 0x0202, 0x0303}, {0, 0, 0, 0}},
    {0x20CA, {0x90, 0x80}, {0xFFFF}, {0x80, 0x80}},
    {0x4000A, {0x80, 0x01}, {0xFFFF}, {0x7F, 0xFF}},
};
// clang-format on

// Two rows of two such pixels at an odd address, each with a spare byte; the rows have another.
Bytes Picture(const Bytes& pixel) {
  Bytes picture;
  for (int i = 0; i < 4; ++i) {
    // Pixels of three bytes start at 1, 5, 10 and 14. The third has two fillers before it, the
    // spare byte of the second pixel and that of the row. Nothing follows the last pixel, so the
    // buffer ends with it.
    picture.insert(picture.end(), i == 2 ? 2 : 1, kUntouched);
    picture.insert(picture.end(), pixel.begin(), pixel.end());
  }
  return picture;
}

// The spare byte counts as part of the pixel size. For three bytes the step is 4, the size 32 bits
// and the row 2 * 4 + 1 = 9 bytes. The bitmap points into the picture, which must outlive it and
// keep its size.
CMBitmap Describe(Bytes& picture, const Sample& sample) {
  const auto step = static_cast<int32_t>(sample.pixel.size() + 1);
  return {picture.data() + 1, 2, 2, 2 * step + 1, 8 * step, sample.layout, 0, 0};
}

// Sends the four equal pixels of a sample through a CMM that records the colours and leaves them
// alone, so one match tests both reading and writing.
void ExpectReadAndWritten(CMMScript& cmm, std::span<const Sample> samples) {
  for (const Sample& sample : samples) {
    SCOPED_TRACE(testing::Message() << std::hex << sample.layout);
    std::vector<Words> seen;
    // The script refers to this round's list, so it has to be replaced before a match in the next
    // round. Colours are appended, which allows for a match split into several calls.
    cmm.matchColors = [&](CMColor* colors, uint32_t count) {
      for (const CMColor& color : std::span(colors, count)) seen.push_back(Load<Words>(&color));
      return kCMSuccess;
    };
    // The world has the same space at both ends, so one layout suits source and destination.
    const CMFourCC space = kSpaceOfModel.at(sample.layout & kCMModelMask);
    Bytes input = Picture(sample.pixel);
    // Filled in advance, so that the comparison with a whole picture also finds a write to a spare
    // byte.
    Bytes output(input.size(), kUntouched);
    CMBitmap source = Describe(input, sample);
    CMBitmap destination = Describe(output, sample);
    ASSERT_EQ(
        CWMatchBitmap(PluginWorld(space, space).get(), &source, nullptr, nullptr, &destination),
        kCMSuccess);
    EXPECT_EQ(seen, std::vector(4, sample.color));
    EXPECT_EQ(output, Picture(sample.rewritten.empty() ? sample.pixel : sample.rewritten));
  }
}

TEST(ListPathLayouts, EveryAcceptedLayoutIsReadAndWritten) {
  RUN_IN_A_FRESH_PROCESS();
  CMMScript& cmm = InstallCMM(kTestCMM, CMMEntries::kListsOnly);
  ExpectReadAndWritten(cmm, kAcceptedLayouts);
  ExpectReadAndWritten(cmm, kSpecialCases);
}

TEST(ListPathLayouts, NoOtherLayoutIsAcceptedNorAnyPixelThatIsTooSmall) {
  RUN_IN_A_FRESH_PROCESS();
  InstallCMM(kTestCMM, CMMEntries::kListsOnly);
  std::map<CMFourCC, World> worlds;
  // Built once and shared, since the scan below makes tens of thousands of matches.
  for (const auto& [model, space] : kSpaceOfModel) worlds[model] = PluginWorld(space, space);
  // Matches a single pixel in place, the bitmap being both source and destination. The row has 8
  // bytes, enough for the largest size tried, 64 bits.
  const auto match = [&](CMPixelLayout layout, int32_t pixelSize) {
    Bytes pixel(8);
    CMBitmap bitmap = {pixel.data(), 1, 1, 8, pixelSize, layout, 0, 0};
    // A model without a world of its own borrows the RGB one. This keeps worlds[model] from adding
    // an empty world, and lets Yxy and Luv get as far as the mismatch expected below.
    const uint32_t model = worlds.contains(layout & kCMModelMask) ? layout & kCMModelMask : 1;
    return CWMatchBitmap(worlds[model].get(), &bitmap, nullptr, nullptr, &bitmap);
  };

  // Yxy and Luv are accepted, but suit no world.
  std::map<CMPixelLayout, CMStatus> expected = {
      {0x0A05, kCMSpaceMismatch}, {0x2905, kCMSpaceMismatch}, {0x0A07, kCMSpaceMismatch}};
  for (const Sample& sample : kAcceptedLayouts) {
    expected[sample.layout] = kCMSuccess;
    const auto pixelSize = static_cast<int32_t>(8 * sample.pixel.size());
    EXPECT_EQ(match(sample.layout, pixelSize), kCMSuccess) << sample.layout;
    // One bit less than the samples need is refused: 0x2101 takes 24 bits but not 23.
    EXPECT_EQ(match(sample.layout, pixelSize - 1), kCMBadSourceBitmap) << sample.layout;
  }
  // The 62 rows of the table and the three above. A layout listed twice would make the map smaller
  // and fail here.
  ASSERT_EQ(expected.size(), 65u);

  std::map<CMPixelLayout, CMStatus> accepted;
  // The scan covers the low 15 bits, once without and once with 0x40000. Layouts with 0x8000,
  // 0x10000 or 0x20000 are left to kSpecialCases.
  for (const CMPixelLayout range : {0u, 0x40000u}) {
    for (CMPixelLayout layout = range; layout < range + 0x8000; ++layout) {
      // Goes one model past the last one, to see that it is refused, and skips the higher ones to
      // save time.
      if ((layout & kCMModelMask) > kCMModel8Channel + 1) continue;
      // No sample in the table is larger than 64 bits, so a refusal here is due to the layout and
      // not to the size.
      const CMStatus status = match(layout, 64);
      if (status != kCMBadSourceBitmap) accepted[layout] = status;
    }
  }
  // Comparing whole maps finds both a layout accepted by mistake and one wrongly refused, as well
  // as a wrong status.
  EXPECT_EQ(accepted, expected);
}

TEST(ListPathLayouts, AResultInPlaceTakesALayoutThatFits) {
  RUN_IN_A_FRESH_PROCESS();
  // The CMM agrees to everything and touches nothing, so the outcome rests on the layout the
  // library picks for the result.
  InstallCMM(kTestCMM).matchBitmap = [](auto...) { return kCMSuccess; };
  constexpr CMPixelLayout kNone = 0;
  // The result has to fit in the pixel of the source. From 48-bit 0x2901, CMYK at 16 bits would
  // need 64, so it falls to 0x0802 with 32; seven channels need 56 even at 8 bits, so there is
  // none. The bits the layout itself uses decide, not the stated size: 0x2101 in 32-bit pixels
  // still gets no CMYK. Byte order carries over, as from 0x8801 to 0x8802.
  const struct {
    CMPixelLayout from;
    int32_t fromSize;
    CMFourCC space;
    CMPixelLayout to;
    // Stays zero in rows with kNone, where the check uses fromSize instead.
    int32_t toSize = 0;
  } cases[] = {
      {0x08C1, 40, kCMSpaceRGB, 0x08C1, 40},   {0x2101, 24, kCMSpaceGray, 0x000A, 16},
      {0x0881, 32, kCMSpaceGray, 0x000A, 16},  {0x7A81, 64, kCMSpaceGray, 0x408A, 32},
      {0x6AC1, 64, kCMSpaceGray, 0x400A, 16},  {0x8801, 32, kCMSpaceCMYK, 0x8802, 32},
      {0xEA81, 64, kCMSpaceCMY, 0xEA02, 64},   {0x2901, 48, kCMSpaceCMYK, 0x0802, 32},
      {0x2514, 64, kCMSpaceCMYK, kNone},       {0x2101, 32, kCMSpaceCMYK, kNone},
      {0x6901, 48, kCMSpaceLab, 0x6908, 48},   {0x0802, 32, kCMSpaceLab, 0x0A08, 32},
      {0xA101, 24, kCMSpaceLab, 0xA108, 24},   {0x408A, 32, kCMSpaceLab, kNone},
      {0x3A81, 64, kCMSpaceXYZ, 0x2906, 48},   {0x2901, 48, kCMSpaceXYZ, 0x0A06, 32},
      {0x2101, 24, kCMSpaceXYZ, 0x2106, 24},   {0x6A02, 64, kCMSpaceRGB, 0x6901, 48},
      {0x8802, 32, kCMSpaceRGB, 0x8801, 32},   {0x008A, 32, kCMSpaceRGB, 0x0881, 32},
      {0x808A, 32, kCMSpaceRGB, 0x1881, 32},   {0x2108, 24, kCMSpaceRGB, 0x2101, 24},
      {0x000A, 16, kCMSpaceRGB, kNone},        {0x2901, 48, kCMSpaceHSV, 0x0A03, 32},
      {0x2101, 24, kCMSpaceHSV, kNone},        {0x0801, 32, kCMSpaceHLS, 0x0A04, 32},
      {0x0801, 32, kCMSpaceYxy, 0x0A05, 32},   {0x0801, 32, kCMSpaceLuv, 0x0A07, 32},
      {0x0801, 32, kCMSpaceNamed, 0x2710, 32}, {0xA901, 48, kCMSpace6Color, 0xA312, 48},
      {0x2901, 48, kCMSpace7Channel, kNone},   {0x2901, 48, kCMSpace3Color, kNone},
      {0x0A05, 32, kCMSpaceRGB, kNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.from << " to " << FourCCText(c.space));
    // Two rows of 50 bytes, well above the 24 that three pixels of 64 bits take.
    Bytes pixels(100);
    CMBitmap bitmap = {pixels.data(), 3, 2, 50, c.fromSize, c.from, 11, 22};
    const CMStatus status =
        CWMatchBitmap(PluginWorld(kCMSpaceRGB, c.space).get(), &bitmap, nullptr, nullptr, nullptr);
    EXPECT_EQ(status, c.to != kNone ? CMStatus{kCMSuccess} : CMStatus{kCMBadDestinationBitmap});
    // After a failure the bitmap must be as it was, size and layout included.
    const int32_t size = c.to != kNone ? c.toSize : c.fromSize;
    // The row length is recomputed only when the pixel size changes: from 48 to 32 bits it becomes
    // 3 * 32 / 8 = 12, while from 32 to 32 it stays 50, padding and all.
    EXPECT_THAT(bitmap,
                testing::FieldsAre(pixels.data(), 3, 2, size == c.fromSize ? 50 : 3 * size / 8,
                                   size, c.to != kNone ? c.to : c.from, 11, 22));
  }
}

}  // namespace
}  // namespace lumivane::test
