// Large bitmaps through the whole library: real worlds, both ways of serving a layout, and workers.
#include <cstdlib>
#include <random>

#include "tests/support/processes.h"
#include "tests/support/worlds.h"

namespace lumivane::test {
namespace {

// More pixels than it takes to start the workers, and a row enough for the vector unit.
constexpr int32_t kWidth = 1031;
// 103100 pixels in all. The width is 7 more than a multiple of 16, so vectors of 4, 8 or 16 pixels
// leave a rest in each row.
constexpr int32_t kHeight = 100;

// `padding` counts the unused bytes after each pixel, so pixels lie `bytes + padding` apart.
struct Layout {
  CMPixelLayout code;
  int32_t bytes;
  int32_t padding = 0;
};

// The buffer of such a bitmap ends with the samples of its last pixel.
size_t SizeOf(const Layout& layout) {
  return kWidth * kHeight * (layout.bytes + layout.padding) - layout.padding;
}

// Row 0 lies last in the buffer and `rowBytes` is negative. With 4 bytes a pixel, the image starts
// at byte 408276 and each row lies 4124 bytes before the previous one.
CMBitmap BottomUp(Bytes& buffer, const Layout& layout) {
  const int32_t step = layout.bytes + layout.padding;
  return {&buffer[(kHeight - 1) * kWidth * step],
          kWidth,
          kHeight,
          -kWidth * step,
          step * 8,
          layout.code,
          0,
          0};
}

CMBitmap RowOf(CMBitmap bitmap, int32_t y) {
  bitmap.image = static_cast<uint8_t*>(bitmap.image) + y * bitmap.rowBytes;
  bitmap.height = 1;
  return bitmap;
}

TEST(LargeBitmaps, MatchedOverThemselvesOnThreadsAreTheirRowsMatchedApart) {
  RUN_IN_A_FRESH_PROCESS();
  const ScopedVariable threadCount("ZELPHCMM_THREADCOUNT", "3");
  const World wide = Sequence({MatrixProfile(), WideProfile()}).MakeWorld();
  const World press = Sequence({MatrixProfile(), PressProfile()}).MakeWorld();
  const World same = Sequence({MatrixProfile(), MatrixProfile()}).MakeWorld();
  const struct {
    const World& world;
    Layout from;
    Layout to;
  } cases[] = {
      {wide, {kCMLayoutRGBA8, 4}, {kCMLayoutARGB8, 4}},
      {wide, {kCMLayoutBGRA8 | kCMPixelPremultiplied, 4}, {kCMLayoutRGBA16, 8}},
      {wide, {kCMLayoutRGB8, 3, 1}, {kCMLayoutRGB565, 2}},
      {press, {kCMLayoutRGB16 | kCMPixelLittleEndian, 6}, {kCMLayoutCMYK8, 4}},
      {press, {kCMLayoutRGB8, 3}, {kCMLayoutCMYK8 | kCMPixelInvertedCMYK, 4}},
      {same, {kCMLayoutRGBA16, 8}, {kCMLayoutARGB16, 8}},
      {same, {kCMLayoutRGB8, 3, 1}, {kCMLayoutRGB8, 3, 1}},
  };
  // Source and destination share one buffer. From 4 to 8 bytes a pixel, destination row 99 covers
  // the bytes of source rows 99 and 98, so writing it too early would spoil row 98.
  for (const auto& [world, from, to] : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << from.code << " to " << to.code);
    Bytes pixels(std::max(SizeOf(from), SizeOf(to)));
    std::ranges::generate(pixels, std::minstd_rand());
    Bytes expected = pixels;
    // Must come before the match in place, which overwrites `pixels`. Here each row is read from
    // `pixels` and written to a separate buffer, so nothing overlaps.
    for (int32_t y = 0; y < kHeight; ++y) {
      CMBitmap source = RowOf(BottomUp(pixels, from), y);
      CMBitmap destination = RowOf(BottomUp(expected, to), y);
      ASSERT_EQ(CWMatchBitmap(world.get(), &source, nullptr, nullptr, &destination), kCMSuccess);
    }

    CMBitmap source = BottomUp(pixels, from);
    CMBitmap destination = BottomUp(pixels, to);
    // Returning false lets the match go on.
    const auto goOn = [](int32_t, void*) -> CMBoolean { return false; };
    EXPECT_EQ(CWMatchBitmap(world.get(), &source, goOn, nullptr, &destination), kCMSuccess);
    // Both buffers began with the same noise, so this also compares the bytes that no pixel
    // covers.
    EXPECT_TRUE(pixels == expected);
  }
}

}  // namespace
}  // namespace lumivane::test
