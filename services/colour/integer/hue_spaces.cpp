// Between RGB and gray, HSV and HLS. HLS is reached through HSV.
#include <numeric>

#include "platform/base/numeric.h"
#include "services/colour/hue_sectors.h"
#include "services/colour/integer/color_loop.h"

namespace lumivane {
namespace {

// MyFixMul shifts by 16, so this has to be 65536. The largest word, 65535, is one short of it.
constexpr int64_t kOne = kFixedOne;  // also a whole turn of hue
constexpr int64_t kHalf = kOne / 2;
constexpr int64_t kThirdOfATurn = kOne / 3;

// Rounds halves up.
int64_t MyFixMul(int64_t a, int64_t b) { return (a * b + kHalf) >> 16; }

// Rounds halves away from zero. The divisor is positive.
int64_t FixedQuotient(int64_t dividend, int64_t divisor) {
  // Division truncates towards zero, so half the divisor is added with the dividend's sign. For -1
  // over 6 that is -65539 / 6, or -10923, where plain truncation would give -10922.
  return (dividend * kOne + (dividend < 0 ? -divisor : divisor) / 2) / divisor;
}

// A quotient of exactly 1.0 is 65536, whose low 16 bits are 0. Unheld, full saturation would be
// stored as none.
int64_t ToWord(int64_t value) { return std::min<int64_t>(value, UINT16_MAX); }

std::array<int64_t, 1> RGBToGray(const Components& rgb) {
  constexpr Components kWeights = {77, 151, 28};
  constexpr int64_t kTotal = kWeights[0] + kWeights[1] + kWeights[2];
  return {std::inner_product(rgb.begin(), rgb.end(), kWeights.begin(), kTotal / 2) / kTotal};
}

// A negative hue comes round to the end of the turn when it is stored.
int64_t Hue(const Components& rgb, int64_t value, int64_t chroma) {
  // The chroma must not be 0. A difference over six chromas is at most a sixth of a turn either
  // way, counted from red, green or blue. Magenta ties red with blue and is taken as red: -10923,
  // stored as 54613, five sixths of a turn.
  const auto [red, green, blue] = rgb;
  const int64_t turn = kHueSectors * chroma;
  if (value == red) return FixedQuotient(green - blue, turn);
  if (value == green) return FixedQuotient(blue - red, turn) + kThirdOfATurn;
  return FixedQuotient(red - green, turn) - kThirdOfATurn;
}

Components RGBToHSV(const Components& rgb) {
  const int64_t value = std::ranges::max(rgb);
  const int64_t chroma = value - std::ranges::min(rgb);
  // Grays leave here because their chroma would be a divisor of 0 in Hue. Past this line the value
  // is above 0 too, so the saturation can be divided by it.
  if (chroma == 0) return {0, 0, value};
  return {Hue(rgb, value, chroma), ToWord(FixedQuotient(chroma, value)), value};
}

Components HSVToRGB(const Components& hsv) {
  const auto [hue, saturation, value] = hsv;
  const int64_t chroma = MyFixMul(saturation, value);
  const int64_t sectors = kHueSectors * hue;
  return RGBInSector(sectors / kOne, value - chroma, value, MyFixMul(chroma, sectors % kOne));
}

Components RGBToHLS(const Components& rgb) {
  const auto [hue, saturation, value] = RGBToHSV(rgb);
  if (saturation == 0) return {hue, value, 0};
  // The low component is rebuilt from the rounded saturation, not taken from the colour, and the
  // results depend on that. Pure red gives a low of 1, a lightness of 32768 and a saturation of
  // 65534.
  const int64_t low = value - MyFixMul(value, saturation);
  const int64_t lightness = MyFixMul(kHalf, low + value);
  const int64_t widest = lightness > kHalf ? 2 * kOne - low - value : low + value;
  return {hue, lightness, ToWord(FixedQuotient(value - low, widest))};
}

Components HLSToRGB(const Components& hls) {
  const auto [hue, lightness, saturation] = hls;
  const int64_t room = lightness <= kHalf ? lightness : UINT16_MAX - lightness;
  const int64_t halfChroma = MyFixMul(room, saturation);
  const int64_t value = lightness + halfChroma;
  // Only a lightness of 0 gets here, and the value is the next divisor.
  if (value == 0) return {};
  // Lightness 32768 with saturation 65535 has a half chroma of 32768 and so a value of 65536,
  // which has to be held to a word.
  return HSVToRGB({hue, ToWord(FixedQuotient(2 * halfChroma, value)), ToWord(value)});
}

}  // namespace
}  // namespace lumivane

using namespace lumivane;

CMStatus CMConvertRGBToGray(const CMColor* source, CMColor* destination, uint32_t count) {
  return ConvertColors(source, destination, count, RGBToGray);
}

CMStatus CMConvertRGBToHSV(const CMColor* source, CMColor* destination, uint32_t count) {
  return ConvertColors(source, destination, count, RGBToHSV);
}

CMStatus CMConvertHSVToRGB(const CMColor* source, CMColor* destination, uint32_t count) {
  return ConvertColors(source, destination, count, HSVToRGB);
}

CMStatus CMConvertRGBToHLS(const CMColor* source, CMColor* destination, uint32_t count) {
  return ConvertColors(source, destination, count, RGBToHLS);
}

CMStatus CMConvertHLSToRGB(const CMColor* source, CMColor* destination, uint32_t count) {
  return ConvertColors(source, destination, count, HLSToRGB);
}
