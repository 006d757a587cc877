/*
 * Carries painted pictures through the pixel codecs in many layouts and compares the outcome with
 * an independent reading of the same bytes. Layout describes where samples lie, Variants adds the
 * flag combinations, and Picture reads and writes samples by that description without using the
 * codecs. Paint fills a source, a driver converts it with or without a Shuffle node, and the
 * Expect functions then check the colours within a tolerance and the remaining bytes or floats
 * against their fill. Further tests cover the scaling functions alone, worked values to the bit,
 * and refusals.
 */
#include <cmath>
#include <string>

#include "cmm/pixels/codecs/four_byte_data.h"
#include "cmm/pixels/codecs/scaling.h"
#include "cmm/pixels/drivers/gamut_check.h"
#include "tests/cmm/pixels/fixtures.h"

namespace lumivane::cmm {
namespace {

constexpr CMPixelLayout kLittle = kCMPixelLittleEndian;
constexpr CMPixelLayout kPremultiplied = kCMPixelPremultiplied;

// A layout as the manual gives it.
struct Layout {
  CMPixelLayout code;
  CMMColorSpaceType space;
  int bits;           // of a sample; 555, 565 and 10 are packed into a word
  std::string order;  // a digit is a channel, A is alpha and x is unused

  bool Packed() const { return bits == 555 || bits == 565 || bits == 10; }
  bool Has(char sample) const { return order.find(sample) != std::string::npos; }
  // The flag counts only where there is an alpha; Variants also sets it on layouts without one,
  // which then hold plain colours.
  bool Premultiplied() const { return Has('A') && (code & kPremultiplied) != 0; }
  uint32_t Channels() const { return CMMGetChannelCountFromCMMSpace(space); }
  // A word is the unit of byte order: one sample, or a whole packed pixel of 2 or 4 bytes.
  int WordBytes() const { return bits == 10 ? 4 : Packed() ? 2 : bits / 8; }
  int PixelBytes() const { return WordBytes() * (Packed() ? 1 : order.size()); }
  // 555 and 565 are above 32 and mean 5 bits a sample, except that channel 1 of 565 has 6. Other
  // values are the width itself.
  int Bits(char sample) const { return bits == 565 && sample == '1' ? 6 : bits > 32 ? 5 : bits; }
  // An index goes to the nodes unscaled.
  double One(char sample) const { return bits == 32 ? 1 << 24 : (1 << Bits(sample)) - 1; }
};

// The first of each space is the one that all others of that space are converted to and from.
const Layout kLayouts[] = {
    {0x2A81, kCMSpaceRGB, 16, "012A"},       {0x3A81, kCMSpaceRGB, 16, "A012"},
    {0x2901, kCMSpaceRGB, 16, "012"},        {0x2101, kCMSpaceRGB, 8, "012"},
    {0x0801, kCMSpaceRGB, 8, "x012"},        {0x0881, kCMSpaceRGB, 8, "012A"},
    {0x1881, kCMSpaceRGB, 8, "A012"},        {0x0501, kCMSpaceRGB, 555, "012"},
    {0x0601, kCMSpaceRGB, 565, "012"},       {0x208A, kCMSpaceGray, 8, "0A"},
    {0x008A, kCMSpaceGray, 16, "0A"},        {0x280A, kCMSpaceGray, 8, "0"},
    {0x000A, kCMSpaceGray, 16, "0"},         {0x0802, kCMSpaceCMYK, 8, "0123"},
    {0x2A02, kCMSpaceCMYK, 16, "0123"},      {0x2908, kDeviceLabSpace, 16, "012"},
    {0x2108, kDeviceLabSpace, 8, "012"},     {0x0A08, kDeviceLabSpace, 10, "012"},
    {0x2106, kCMSpaceXYZ, 8, "012"},         {0x2906, kCMSpaceXYZ, 16, "012"},
    {0x0A06, kCMSpaceXYZ, 10, "012"},        {0x0A03, kCMSpaceHSV, 10, "012"},
    {0x0A04, kCMSpaceHLS, 10, "012"},        {0x0A05, kCMSpaceYxy, 10, "012"},
    {0x0A07, kCMSpaceLuv, 10, "012"},        {0x2211, FourCC("5CLR"), 8, "01234"},
    {0x2312, FourCC("6CLR"), 8, "012345"},   {0x2413, FourCC("7CLR"), 8, "0123456"},
    {0x2514, FourCC("8CLR"), 8, "01234567"}, {0x2710, kNamedIndexSpace, 32, "0"},
};

// Yields the layout under the eight combinations of three flag bits, less those that a
// premultiplied layout without alpha would make invalid.
std::vector<Layout> Variants(const Layout& plain) {
  std::vector<Layout> variants;
  for (const CMPixelLayout bits : {0x0, 0x4000, 0x8000, 0xC000, 0x40, 0x4040, 0x8040, 0xC040}) {
    // Premultiplied gray and colour need alpha; the other layouts ignore the bit.
    const bool needsAlpha = plain.Channels() <= 3 && (plain.bits == 8 || plain.bits == 16);
    // Such a layout is refused by the driver, as the last test of the file shows for
    // kCMLayoutRGB16, so it cannot be carried.
    if ((bits & kPremultiplied) != 0 && needsAlpha && !plain.Has('A')) continue;
    Layout& variant = variants.emplace_back(plain);
    variant.code |= bits;
    // The flag turns round the whole order, alpha included: "012A" becomes "A210". Picture finds
    // samples through this string, so it needs no other knowledge of the flag.
    if ((bits & kCMPixelReversed) != 0) std::ranges::reverse(variant.order);
  }
  return variants;
}

// 61 is odd and no multiple of 8, so rows of gamut bits end inside a byte, after five pixels of
// the eighth.
constexpr int kWidth = 61;
constexpr int kHeight = 31;
constexpr int kPixels = kWidth * kHeight;

// At an odd address and with padded rows. An `awkward` one has padded pixels and lies bottom up.
class Picture {
 public:
  // The bitmap points into bytes_, so a Picture has to be handed on by reference; a copy would
  // still address the first one's memory.
  Picture(const Layout& layout, bool awkward) : layout_(layout) {
    // An awkward RGB8 picture has 3 + 1 = 4 bytes a pixel and 61 * 4 + 3 = 247 a row. Its top row
    // then starts at byte 1 + 247 * 30, and the row stride is -247.
    const int step = layout.PixelBytes() + (awkward ? layout.WordBytes() : 0);
    const int rowBytes = kWidth * step + 3 * layout.WordBytes();
    // The fill is the same in each Picture, so two of one layout and shape agree in the bytes
    // nobody wrote.
    bytes_.assign(1 + rowBytes * kHeight, 0xC5);
    uint8_t* top = &bytes_[awkward ? 1 + rowBytes * (kHeight - 1) : 1];
    bitmap_ = {top, kWidth, kHeight, awkward ? -rowBytes : rowBytes, step * 8, layout.code, 0, 0};
  }

  const CMBitmap& Bitmap() const { return bitmap_; }
  const Bytes& AllBytes() const { return bytes_; }

  // Gathers the word from its lowest byte up, cuts out the sample and divides by its largest
  // value, giving 0 to 1. An index is divided by 2^24 and can exceed 1.
  double Get(int pixel, char sample) const {
    uint64_t word = 0;
    for (int i = 0; i < layout_.WordBytes(); ++i) word |= uint64_t{Byte(pixel, sample, i)} << 8 * i;
    return (word >> Shift(sample) & ((1ULL << layout_.Bits(sample)) - 1)) / layout_.One(sample);
  }

  // A packed word is cleared with its first channel.
  void Set(int pixel, char sample, double value) {
    // Rounds to the nearest level, so a value of n / 255 is held exactly in 8 bits and in 16.
    const uint64_t word = std::llround(value * layout_.One(sample)) << Shift(sample);
    for (int i = 0; i < layout_.WordBytes(); ++i) {
      uint8_t& byte = Byte(pixel, sample, i);
      // Channels of a packed word are merged by OR, so channel 0 must be set first and the others
      // once each after it. Clearing the word with channel 0 also makes the spare bits zero.
      byte = (layout_.Packed() && sample != '0' ? byte : 0) | word >> 8 * i;
    }
  }

  // Reads alpha from the picture itself, so alpha has to be set before the colours of a pixel are.
  double Factor(int pixel) const { return layout_.Premultiplied() ? Get(pixel, 'A') : 1; }

 private:
  // Significance 0 is the lowest byte of the word. In big-endian order it comes last, at offset 1
  // of a 16-bit sample; an index is little-endian whatever the flag says.
  uint8_t& Byte(int pixel, char sample, int significance) const {
    const int size = layout_.WordBytes();
    const bool little = (layout_.code & kLittle) != 0 || layout_.bits == 32;
    const int word = layout_.Packed() ? 0 : layout_.order.find(sample);
    return static_cast<uint8_t*>(
        bitmap_.image)[pixel / kWidth * bitmap_.rowBytes + pixel % kWidth * bitmap_.pixelSize / 8 +
                       word * size + (little ? significance : size - 1 - significance)];
  }

  // Adds up the widths of the samples that follow in the word. For 565 in the order "012", channel
  // 2 is at bit 0, channel 1 at 5 and channel 0 at 11. Outside packed words a sample has its own
  // word and no shift.
  int Shift(char sample) const {
    int shift = 0;
    for (int i = 2; layout_.Packed() && layout_.order[i] != sample; --i)
      shift += layout_.Bits(layout_.order[i]);
    return shift;
  }

  Layout layout_;
  Bytes bytes_;
  CMBitmap bitmap_;
};

// Noise with short runs and one across two row ends; more entries than any chunk holds. Alpha
// changes within the runs, and stays high enough to keep a premultiplied colour.
void Paint(Picture& picture, const Layout& layout) {
  std::minstd_rand random;
  double color[8] = {};
  for (int pixel = 0; pixel < kPixels; ++pixel) {
    // A pixel after each multiple of 13 plus 4 repeats its neighbour, and pixels 51 to 139 share
    // one colour over the row ends at 61 and 122.
    const bool repeat = pixel % 13 == 5 || (pixel > 50 && pixel < 140);
    // Runs from 128 to 255 and changes with every second pixel. It comes before the colours
    // because Factor reads it back, and it is never zero, so dividing by it later is possible.
    if (layout.Has('A')) picture.Set(pixel, 'A', (128 + pixel / 2 % 128) / 255.0);
    for (uint32_t k = 0; k < layout.Channels(); ++k) {
      // Colours are kept as doubles of 256 levels from a generator with a fixed start, so layouts
      // with equally many channels are painted with the same colours.
      if (!repeat) color[k] = random() % 256 / 255.0;
      picture.Set(pixel, '0' + k, color[k] * picture.Factor(pixel));
    }
  }
}

// Converts from one layout to the other and checks colour, alpha and the untouched bytes. Without
// a chain the driver copies, and the channels must then arrive in place and not inverted.
void ExpectCarried(const Layout& from, const Layout& to, bool withChain, bool awkwardSource) {
  SCOPED_TRACE(testing::Message() << std::hex << from.code << " to " << to.code << ", chain "
                                  << withChain);
  Picture source(from, awkwardSource);
  // The two sides differ in shape, so one has padded pixels and runs bottom up while the other
  // does not.
  Picture destination(to, !awkwardSource);
  Picture expected(to, !awkwardSource);
  Paint(source, from);
  const uint32_t channels = from.Channels();
  // Asks for 8 bits, the precision that is used where both codecs serve it; other pairs of layouts
  // move on to another Convert of the same node.
  Shuffle node(channels, channels, kPrecision8Bits);
  ASSERT_EQ(Process(withChain ? &node : nullptr, World(from.space), source.Bitmap(),
                    destination.Bitmap()),
            0);

  // In levels of the destination: half a one for rounding, and one more for 16 bits or for a copy,
  // which cuts fractions off. So does premultiplying; and a copy scales Lab by 256, not 257.
  const double levels = (to.bits == 16 || !withChain ? 1.51 : 0.6) + (to.Premultiplied() ? 1.5 : 0);
  const bool coarse = from.Premultiplied() || (from.space == kDeviceLabSpace && !withChain);
  // Plain 8-bit samples through the chain may be off by 0.6 / 255. From premultiplied to
  // premultiplied it is 2.1 / 255 and another 2 / 255, since dividing by an alpha near one half
  // doubles an error.
  const double tolerance = levels / to.One('0') + (coarse ? 2 / from.One('0') : 0);
  for (int pixel = 0; pixel < kPixels; ++pixel) {
    // Set before the colours, whose factor it supplies. If the source has no alpha, the expected
    // picture keeps its fill there, so the driver must leave the destination's alpha alone.
    if (from.Has('A') && to.Has('A')) expected.Set(pixel, 'A', source.Get(pixel, 'A'));
    for (uint32_t k = 0; k < channels; ++k) {
      double color =
          source.Get(pixel, '0' + (withChain ? (k + 1) % channels : k)) / source.Factor(pixel);
      // Inversion applies to the plain colour; the factor of the destination's alpha is multiplied
      // in afterwards.
      if (withChain && k == 0) color = 1 - color;
      const double result = destination.Get(pixel, '0' + k);
      ASSERT_NEAR(result, color * expected.Factor(pixel), tolerance) << pixel << ", " << k;
      // Stores the result itself once it has passed, not the ideal value. The comparison of whole
      // buffers below is then free of rounding and tests alpha, unused samples, spare bits and
      // padding exactly.
      expected.Set(pixel, '0' + k, result);
    }
  }
  EXPECT_TRUE(destination.AllBytes() == expected.AllBytes())
      << "alpha, or a byte outside the samples";
}

// The colour of each pixel, from 0 to 1, not premultiplied.
std::vector<double> ColoursOf(const Picture& picture, const Layout& layout) {
  std::vector<double> colours;
  for (int pixel = 0; pixel < kPixels; ++pixel) {
    for (uint32_t k = 0; k < layout.Channels(); ++k) {
      // Channel k of a pixel ends up at pixel * channels + k, which the callers rely on.
      colours.push_back(picture.Get(pixel, '0' + k) / picture.Factor(pixel));
    }
  }
  return colours;
}

// What the Shuffle node makes of a colour's channel k, with 1.0 as `one`.
double Shuffled(const double* colour, uint32_t channels, uint32_t k, double one = 1) {
  // Has to follow Shuffle::Change in the fixtures: a change of one needs the same change in the
  // other.
  const double value = colour[(k + 1) % channels];
  return k == 0 ? one - value : value;
}

// The bits of a padded result, one a pixel: set where channel 0 is above the middle.
void ExpectGamutBits(const Layout& layout, bool awkward) {
  SCOPED_TRACE(testing::Message() << "gamut of " << std::hex << layout.code);
  Picture source(layout, awkward);
  Paint(source, layout);
  // Eight bytes for 61 pixels and two of padding. The buffer has one more byte in front to catch a
  // write before the first row.
  constexpr int kRowBytes = (kWidth + 7) / 8 + 2;
  Bytes bits(1 + kRowBytes * kHeight, 0xC5);
  CMBitmap result{&bits[1], kWidth, kHeight, kRowBytes, 1, kCMLayoutGamut, 0, 0};
  Threshold node;
  World world(layout.space);
  world.checkSequence = &node;
  ASSERT_EQ(CheckBitmapGamut(world, &source.Bitmap(), &result, nullptr), 0);

  const std::vector<double> colours = ColoursOf(source, layout);
  for (int pixel = 0; pixel < kPixels; ++pixel) {
    const double colour = colours[pixel * layout.Channels()];
    const uint8_t byte = bits[1 + pixel / kWidth * kRowBytes + pixel % kWidth / 8];
    // Near the middle the premultiplied colours are too coarse to say.
    if (std::abs(colour - 0.5) < 0.02) continue;
    // The leftmost pixel is the top bit, so shifting left by the column modulo 8 brings the wanted
    // bit to 0x80.
    ASSERT_EQ((byte << pixel % kWidth % 8 & 0x80) != 0, colour > 0.5) << pixel;
  }
  for (int row = 0; row < kHeight; ++row) {
    const uint8_t* end = &bits[1 + row * kRowBytes + kWidth / 8];
    // Five of the eight bits belong to pixels; the low three, 0xFF >> 5, must have been cleared
    // from the fill.
    EXPECT_EQ(end[0] & (0xFF >> kWidth % 8), 0) << "the end of row " << row;
    EXPECT_EQ(end[1], 0xC5) << "beyond row " << row;
    EXPECT_EQ(end[2], 0xC5) << "beyond row " << row;
  }
  EXPECT_EQ(bits[0], 0xC5);
}

// The picture's colours as a list: 16-bit components, bytes from five channels on, or an index.
void ExpectListCarried(const Layout& layout) {
  SCOPED_TRACE(testing::Message() << "list of " << std::hex << layout.code);
  Picture picture(layout, false);
  Paint(picture, layout);
  const std::vector<double> colours = ColoursOf(picture, layout);
  const uint32_t channels = layout.Channels();
  // Bytes taken by a component: 2 up to four channels, 1 from five on, and 4 for an index.
  const int size = layout.bits == 32 ? 4 : channels > 4 ? 1 : 2;
  const double one = layout.bits == 32 ? 1 << 24 : size == 1 ? 255 : 65535;

  std::vector<CMColor> list(kPixels);
  // Fills whole records and not just the components, so that the bytes after them are known.
  std::ranges::fill(std::span(list.front().bytes, kPixels * sizeof(CMColor)), 0xC5);
  // Gives both the place of a component, for writing, and its value read in little-endian order.
  const auto component = [&](int colour, uint32_t k) {
    uint8_t* bytes = list[colour].bytes + k * size;
    uint32_t value = 0;
    for (int i = 0; i < size; ++i) value |= uint32_t{bytes[i]} << 8 * i;
    return std::pair(bytes, value);
  };
  for (int colour = 0; colour < kPixels; ++colour) {
    for (uint32_t k = 0; k < channels; ++k) {
      const auto value = std::lround(colours[colour * channels + k] * one);
      for (int i = 0; i < size; ++i) component(colour, k).first[i] = value >> 8 * i;
    }
  }
  const std::vector<CMColor> original = list;

  Shuffle node(channels, channels);
  const World world(layout.space);
  CMMColorParams job{&node, &world, list.data(), kPixels};
  ASSERT_EQ(CMMProcessColors(&job), 0);
  // In units of the component: 16 bits may be off by one level and rounding, bytes by rounding,
  // and an index must be exact.
  const double tolerance = size == 2 ? 1.51 : layout.bits == 32 ? 0 : 0.6;
  for (int colour = 0; colour < kPixels; ++colour) {
    for (uint32_t k = 0; k < channels; ++k) {
      const double* before = &colours[colour * channels];
      const double expected = std::lround(Shuffled(before, channels, k) * one);
      ASSERT_NEAR(component(colour, k).second, expected, tolerance) << colour << ", " << k;
    }
    // Five channels use 5 of the 8 bytes and leave 3 to compare. Four channels of 16 bits use them
    // all, and the comparison is empty.
    const size_t used = channels * size;
    EXPECT_TRUE(std::equal(list[colour].bytes + used, std::end(list[colour].bytes),
                           original[colour].bytes + used))
        << "beyond the components of " << colour;
  }
}

// The picture's colours as floats: interleaved and padded, bottom up, to separate padded planes.
// Alpha comes along, and premultiplied colours stay so.
void ExpectFloatsCarried(const Layout& layout) {
  SCOPED_TRACE(testing::Message() << "floats of " << std::hex << layout.code);
  if (layout.space == kNamedIndexSpace) return;
  Picture picture(layout, false);
  Paint(picture, layout);
  const std::vector<double> colours = ColoursOf(picture, layout);
  const uint32_t channels = layout.Channels();
  const bool alpha = layout.Has('A');
  const uint32_t planes = channels + (alpha ? 1 : 0);
  uint32_t flags = alpha ? uint32_t{kCMFloatAlpha} : 0;
  if (alpha && layout.Premultiplied()) flags |= kCMFloatPremultiplied;
  // Float bitmaps name Lab differently from the colour world, which gets kDeviceLabSpace back
  // further down.
  const CMFourCC space = layout.space == kDeviceLabSpace ? kCMSpaceLab : layout.space;

  // Lies outside the range of the results, so a float that still has this value was not written.
  constexpr float kUntouched = -7;
  const int step = planes + 1;
  const int rowStride = kWidth * step + 3;
  std::vector<float> from(rowStride * kHeight, kUntouched);
  // The planes point into the last row in memory and the stride is negative. Each pixel has one
  // spare float and each row three.
  CMFloatBitmap source{0, {}, kHeight, kWidth, -rowStride, step, space, flags};
  for (uint32_t plane = 0; plane < planes; ++plane) {
    source.buffers[plane] = &from[rowStride * (kHeight - 1) + plane];
  }
  const int planeStride = kWidth + 2;
  std::vector<float> to(planes * kHeight * planeStride + 1, kUntouched);
  CMFloatBitmap destination{0, {}, kHeight, kWidth, planeStride, 1, space, flags};
  for (uint32_t plane = 0; plane < planes; ++plane) {
    // Planes lie one after another behind a single spare float, with two spare floats at the end
    // of each row.
    destination.buffers[plane] = &to[1 + plane * kHeight * planeStride];
  }

  const auto sample = [](const CMFloatBitmap& bitmap, uint32_t plane, int pixel) -> float& {
    return bitmap
        .buffers[plane][pixel / kWidth * bitmap.rowStride + pixel % kWidth * bitmap.colStride];
  };
  for (int pixel = 0; pixel < kPixels; ++pixel) {
    const float a = alpha ? picture.Get(pixel, 'A') : 1;
    if (alpha) sample(source, channels, pixel) = a;
    for (uint32_t k = 0; k < channels; ++k) {
      const auto value = static_cast<float>(colours[pixel * channels + k]);
      // Multiplied by the float alpha that was stored, so that the driver divides by the very same
      // number.
      sample(source, k, pixel) = layout.Premultiplied() ? value * a : value;
    }
  }

  Shuffle node(channels, channels);
  CMMBitmapParams job{.sequence = &node,
                      .world = nullptr,
                      .floatSource = &source,
                      .floatDestination = &destination};
  const World world(space == kCMSpaceLab ? kDeviceLabSpace : space);
  job.world = &world;
  ASSERT_EQ(CMMProcessFloatBitmap(&job), 0);
  size_t written = 0;
  for (int pixel = 0; pixel < kPixels; ++pixel) {
    const float a = alpha ? sample(source, channels, pixel) : 1;
    if (alpha) {
      // Alpha passes by the nodes and must be equal to the bit, while colours may differ by 1e-6.
      ASSERT_EQ(sample(destination, channels, pixel), a) << pixel;
    }
    for (uint32_t k = 0; k < channels; ++k) {
      const double expected = Shuffled(&colours[pixel * channels], channels, k);
      const float factor = layout.Premultiplied() ? a : 1;
      ASSERT_NEAR(sample(destination, k, pixel), expected * factor, 1e-6) << pixel << ", " << k;
    }
    written += planes;
  }
  // Each expected sample was just found near its value, so none of them equals the fill. One more
  // changed float anywhere would raise the count.
  EXPECT_EQ(to.size() - std::ranges::count(to, kUntouched), written)
      << "a float outside the planes";
}

// The parameter is an index into kLayouts, one test for each row.
class EveryLayout : public testing::TestWithParam<size_t> {};

// And through a gamut check, as a list and as floats.
TEST_P(EveryLayout, CarriesColoursAndAlphaAndTouchesNothingElse) {
  const Layout& plain = kLayouts[GetParam()];
  // Finds the first row with the same space, which may be the layout itself. Comparing with one
  // partner per space avoids running through each pair of layouts.
  const Layout& common = *std::ranges::find(kLayouts, plain.space, &Layout::space);
  for (const Layout& layout : Variants(plain)) {
    ExpectCarried(layout, layout, true, true);
    // The flag that makes the source awkward varies between these calls, so both shapes are read
    // and written, with the chain and as a copy.
    ExpectCarried(layout, common, true, false);
    ExpectCarried(common, layout, true, true);
    ExpectCarried(layout, layout, false, false);
    ExpectCarried(layout, common, false, true);
    ExpectGamutBits(layout, true);
  }
  // Lists and floats have formats of their own and the layout only supplies the colours, so the
  // plain one is enough.
  ExpectListCarried(plain);
  ExpectFloatsCarried(plain);
}

// The range follows the size of the table, so a new row is tested without a change here.
INSTANTIATE_TEST_SUITE_P(Pixels, EveryLayout, testing::Range<size_t>(0, std::size(kLayouts)));

// Tries each sample value: the channel must be within the tolerance of the exact quotient, and
// going back must give the sample again. For 5 bits, sample 16 belongs near 16 * kOne / 31.
template <int Bits, class Buffer>
void ExpectNearestChannelAndSameSample() {
  constexpr uint32_t kLargest = (1 << Bits) - 1;
  // The 8-bit form for the 12-bit buffer divides by 65536 / 257, which is not quite 255.
  constexpr double kTolerance = Bits == 8 ? 0.57 : 0.5;
  for (uint32_t sample = 0; sample <= kLargest; ++sample) {
    const int32_t channel = ToChannel<Bits, Buffer>(sample);
    ASSERT_NEAR(channel, 1.0 * sample * Buffer::kOne / kLargest, kTolerance) << Bits << " bits";
    ASSERT_EQ((ToSample<Bits, Buffer>(channel)), sample) << Bits << " bits";
  }
}

TEST(Layouts, ScaleEverySampleOfUpTo10BitsWithoutLoss) {
  ExpectNearestChannelAndSameSample<5, CMMMinBits>();
  ExpectNearestChannelAndSameSample<6, CMMMinBits>();
  ExpectNearestChannelAndSameSample<8, CMMMinBits>();
  ExpectNearestChannelAndSameSample<5, CMMMaxBits>();
  ExpectNearestChannelAndSameSample<6, CMMMaxBits>();
  ExpectNearestChannelAndSameSample<8, CMMMaxBits>();
  // Ten bits are checked for this buffer alone.
  ExpectNearestChannelAndSameSample<10, CMMMaxBits>();
}

TEST(Layouts, ScaleFourBytesAtOnceAsOneByOne) {
  for (int32_t value = 0; value <= CMMMinBits::kOne; ++value) {
    // Four different values at a time, one rising while another falls, so that a carry from one
    // byte into the next would show. The remainders by 4097 stay within 0 to 4096.
    const std::array<int32_t, 4> channels = {value, CMMMinBits::kOne - value, value * 7 % 4097,
                                             value * 1000 % 4097};
    const uint32_t pixel = CMM8Bit4ChanData::Reduce<CMMMinBits>(channels.data());
    std::array<int32_t, 4> expanded{};
    CMM8Bit4ChanData::Expand<CMMMinBits>(pixel, expanded.data());
    for (size_t i = 0; i < channels.size(); ++i) {
      const uint32_t sample = pixel >> 8 * i & 0xFF;
      // Byte i of the pixel has to be channel i, scaled just as the function for single samples
      // does it.
      ASSERT_EQ(sample, (ToSample<8, CMMMinBits>(channels[i])));
      ASSERT_EQ(expanded[i], (ToChannel<8, CMMMinBits>(sample)));
    }
  }
}

// The node changes nothing, so the bytes show the codecs' own arithmetic. Samples of 16 bits are
// written high byte first.
TEST(Layouts, GiveTheWorkedValuesBitForBit) {
  constexpr bool kChain = true;
  constexpr CMPixelLayout kGrayAlpha16 = kCMLayoutGrayAlpha16 | kPremultiplied;
  constexpr CMPixelLayout kGrayAlpha8 = kCMLayoutGrayAlpha8 | kPremultiplied;
  const struct {
    const char* what;
    bool chain;
    CMMColorSpaceType space;
    CMPixelLayout from;
    Bytes source;
    CMPixelLayout to;
    // Through the chain 128 becomes 0x8081, and as a copy 0x8080. Copying 0x8180 to 8 bits gives
    // 33152 / 257 = 128.996, cut off to 0x80. A colour above its alpha, such as 130 at 128, ends
    // at 255, and one with alpha 0 becomes 0.
    Bytes expected;
  } kCases[] = {
      {"the upper half of 16 bits comes back one higher",
       kChain,
       kCMSpaceCMYK,
       kCMLayoutCMYK16,
       {0x7F, 0x7F, 0x7F, 0x80, 0xFF, 0xFE, 0xFF, 0xFF},
       kCMLayoutCMYK16,
       {0x7F, 0x7F, 0x7F, 0x81, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"a copy is exact",
       !kChain,
       kCMSpaceGray,
       kCMLayoutGray16,
       {0x80, 0},
       kCMLayoutGray16,
       {0x80, 0}},
      {"8 to 16 bits",
       kChain,
       kCMSpaceRGB,
       kCMLayoutRGB8,
       {1, 128, 255},
       kCMLayoutRGB16,
       {1, 1, 0x80, 0x81, 0xFF, 0xFF}},
      {"copied to 16 bits",
       !kChain,
       kCMSpaceRGB,
       kCMLayoutRGB8,
       {1, 128, 255},
       kCMLayoutRGB16,
       {1, 1, 0x80, 0x80, 0xFF, 0xFF}},
      {"Lab copied to 16 bits",
       !kChain,
       kDeviceLabSpace,
       kCMLayoutLab8,
       {255, 128, 1},
       kCMLayoutLab16,
       {0xFF, 0, 0x80, 0, 1, 0}},
      {"copied to 8 bits",
       !kChain,
       kCMSpaceGray,
       kCMLayoutGrayAlpha16,
       {0x81, 0x80, 0, 0xFF},
       kCMLayoutGrayAlpha8,
       {0x80, 0}},
      {"the spare bit is cleared",
       kChain,
       kCMSpaceRGB,
       kCMLayoutRGB555,
       {0xFF, 0xFF},
       kCMLayoutRGB555,
       {0x7F, 0xFF}},
      {"5-6-5 red", kChain, kCMSpaceRGB, kCMLayoutRGB565, {0xF8, 0}, kCMLayoutRGB8, {255, 0, 0}},
      {"divided", kChain, kCMSpaceGray, kGrayAlpha8, {127, 127}, kCMLayoutGray8, {254}},
      {"divided and multiplied",
       kChain,
       kCMSpaceGray,
       kGrayAlpha8,
       {127, 127},
       kGrayAlpha8,
       {127, 127}},
      {"divided, 16 bits",
       kChain,
       kCMSpaceGray,
       kGrayAlpha16,
       {0x40, 0, 0x80, 0},
       kCMLayoutGray16,
       {0x80, 0}},
      {"transparent", kChain, kCMSpaceGray, kGrayAlpha8, {9, 0}, kCMLayoutGray8, {0}},
      {"above its alpha", kChain, kCMSpaceGray, kGrayAlpha8, {130, 128}, kCMLayoutGray8, {255}},
      {"above its alpha, 16 bits",
       kChain,
       kCMSpaceGray,
       kGrayAlpha16,
       {0, 2, 0, 1},
       kCMLayoutGray16,
       {0xFF, 0xFF}},
      {"an index",
       kChain,
       kNamedIndexSpace,
       kCMLayoutNamed32,
       {0xFF, 2, 3, 0xFF},
       kCMLayoutNamed32,
       {0xFF, 2, 3, 0xFF}},
  };
  // Takes a copy because the bitmap needs a pointer to bytes that are not const.
  for (auto test : kCases) {
    Spy node;
    Bytes result(test.expected.size(), 0x55);
    EXPECT_EQ(Process(test.chain ? &node : nullptr, World(test.space),
                      BitmapAt(test.source.data(), test.from, test.source.size() * 8, 1),
                      BitmapAt(result.data(), test.to, result.size() * 8, 1)),
              0);
    EXPECT_EQ(result, test.expected) << test.what;
  }
}

// Covers layouts without a codec, a space that is not the world's, and sizes that do not fit the
// samples.
TEST(Layouts, ThatCannotBeServedAreRefusedWithNothingWritten) {
  const struct {
    CMPixelLayout layout;
    // In bits. 16 is too small for RGB8, 28 is no whole number of bytes, and 56 no multiple of a
    // 16-bit sample.
    int32_t pixelSize;
    // 63 cannot be a row stride for 16-bit samples, although 4 pixels of 48 bits need just 24
    // bytes.
    int32_t rowBytes;
  } kCases[] = {
      {kCMModelRGB | kCMPack3x10, 32, 64},
      {kCMLayoutRGB16 | kCMPixelHalfRange, 48, 64},
      {kCMLayoutGamut, 1, 64},
      {kCMLayoutCMYK8, 32, 64},
      {kCMLayoutRGB8, 16, 64},
      {kCMLayoutRGB8, -24, 64},
      {kCMLayoutRGB8, 28, 64},
      {kCMLayoutRGB16, 56, 64},
      {kCMLayoutRGB16, 48, 63},
      {kCMLayoutRGB565, 24, 64},
      {kCMLayoutXRGB8 | kPremultiplied, 32, 64},
      {kCMLayoutRGB16 | kPremultiplied, 48, 64},
  };
  for (const auto& test : kCases) {
    Shuffle node(3, 3);
    Bytes memory = Noise(256);
    const CMBitmap good = BitmapAt(&memory[128], kCMLayoutRGBA8, 32, 4, 2);
    const CMBitmap bad{memory.data(), 4, 2, test.rowBytes, test.pixelSize, test.layout, 0, 0};
    // The bad bitmap is tried as the destination of a chain and then as the source of a copy, so
    // both codecs and both paths must refuse it.
    EXPECT_EQ(Process(&node, World(), good, bad), kCMUnsupportedLayout) << test.layout;
    EXPECT_EQ(Process(nullptr, World(), bad, good), kCMUnsupportedLayout) << test.layout;
    // Noise gives the same bytes for the same size, so a new one serves as the original of both
    // halves.
    EXPECT_EQ(memory, Noise(256));
  }
}

}  // namespace
}  // namespace lumivane::cmm
