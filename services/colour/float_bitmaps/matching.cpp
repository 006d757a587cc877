// Matching a float bitmap: by the world's CMM if it will, else as colour lists, a row at a time.
#include <vector>

#include "manager/worlds/color_world.h"
#include "platform/base/numeric.h"
#include "services/colour/adaptation.h"
#include "services/colour/float_bitmaps/record.h"

namespace lumivane {
namespace {

constexpr uint32_t kMostWordChannels = std::size(CMColor{}.words);
constexpr double kWordOne = UINT16_MAX;
constexpr double kByteOne = UINT8_MAX;
// Lab travels in a list as the table at the world's Lab end codes it: L* 100 at 0xFF00 and 256
// steps to a unit of a* or b* in the older 16-bit tables, as in the library's Lab profile and its
// conversions; L* 100 at 0xFFFF and 257 steps in all others. a* and b* -128 are 0 in both.
constexpr double kLegacyWordsPerLightness = 0xFF00 / 100.0;
constexpr double kFullRangeWordsPerLightness = 0xFFFF / 100.0;
constexpr double kLegacyWordsPerOpponent = 256;
constexpr double kFullRangeWordsPerOpponent = 257;
constexpr double kOpponentOffset = 128;
constexpr double kNearlyZero = 0.01;
constexpr double kNearlyOne = 0.99;

// How the samples of one bitmap travel in a CMColor.
class ListCoding {
 public:
  ListCoding(const CMFloatBitmap& bitmap, LabCoding lab)
      : space_(bitmap.space),
        wordsPerLightness_(lab == LabCoding::kFullRange ? kFullRangeWordsPerLightness
                                                        : kLegacyWordsPerLightness),
        wordsPerOpponent_(lab == LabCoding::kFullRange ? kFullRangeWordsPerOpponent
                                                       : kLegacyWordsPerOpponent),
        channels_(FloatChannelCount(space_)),
        hasAlpha_((bitmap.flags & kCMFloatAlpha) != 0),
        // A side's colours are premultiplied by its own alpha whether or not the other side has
        // one: read as plain colours, every translucent pixel would come out darker.
        premultiplied_(hasAlpha_ && (bitmap.flags & kCMFloatPremultiplied) != 0) {}

  bool HasAlpha() const { return hasAlpha_; }
  float& Alpha(const FloatPixel& pixel) const { return pixel[channels_]; }

  CMColor Encode(const FloatPixel& pixel) const {
    CMColor color{};
    const double alpha = premultiplied_ ? Alpha(pixel) : 1;
    for (uint32_t k = 0; k < channels_; ++k) {
      const double sample = alpha > 0 ? pixel[k] / alpha : 0;
      if (channels_ > kMostWordChannels) {
        color.bytes[k] = RoundToInteger<uint8_t>(sample * kByteOne);
      } else {
        color.words[k] = RoundToInteger<uint16_t>(ToWord(sample, k));
      }
    }
    return color;
  }

  // The pixel's alpha is in place already.
  void Decode(const CMColor& color, const FloatPixel& pixel) const {
    const double alpha = premultiplied_ ? Alpha(pixel) : 1;
    for (uint32_t k = 0; k < channels_; ++k) {
      const double sample =
          channels_ > kMostWordChannels ? color.bytes[k] / kByteOne : FromWord(color.words[k], k);
      pixel[k] = static_cast<float>(sample * alpha);
    }
  }

 private:
  double ToWord(double sample, uint32_t channel) const {
    if (space_ == kCMSpaceXYZ) return sample * kXYZOne;
    if (space_ != kCMSpaceLab) return sample * kWordOne;
    return channel == 0 ? sample * wordsPerLightness_
                        : (sample + kOpponentOffset) * wordsPerOpponent_;
  }

  double FromWord(double word, uint32_t channel) const {
    if (space_ == kCMSpaceXYZ) return word / kXYZOne;
    if (space_ == kCMSpaceLab) {
      return channel == 0 ? word / wordsPerLightness_ : word / wordsPerOpponent_ - kOpponentOffset;
    }
    const double sample = word / kWordOne;
    if (sample < kNearlyZero) return 0;
    return sample > kNearlyOne ? 1 : sample;
  }

  CMFourCC space_;
  double wordsPerLightness_;
  double wordsPerOpponent_;
  uint32_t channels_;
  bool hasAlpha_;
  bool premultiplied_;
};

void MatchAsColorLists(CMColorWorld world, const CMFloatBitmap& source,
                       const CMFloatBitmap& destination) {
  const ListCoding input(source, CWGetColorWorldInputLabCoding(world));
  const ListCoding output(destination, CWGetColorWorldOutputLabCoding(world));
  const bool copiesAlpha = input.HasAlpha() && output.HasAlpha();
  std::vector<CMColor> colors(source.width);
  // Kept aside, since the destination's colours may lie where the source's alpha does.
  std::vector<float> alphas(copiesAlpha ? source.width : 0);

  for (uint32_t row = 0; row < source.height; ++row) {
    for (uint32_t column = 0; column < source.width; ++column) {
      const FloatPixel pixel(source, row, column);
      if (copiesAlpha) alphas[column] = input.Alpha(pixel);
      colors[column] = input.Encode(pixel);
    }
    Check(CWMatchColors(world, colors.data(), source.width));
    for (uint32_t column = 0; column < source.width; ++column) {
      const FloatPixel pixel(destination, row, column);
      if (copiesAlpha) output.Alpha(pixel) = alphas[column];
      output.Decode(colors[column], pixel);
    }
  }
}

}  // namespace
}  // namespace lumivane

using namespace lumivane;

CMStatus CMMatchFloatBitmap(CMColorWorld world, const CMFloatBitmap* source,
                            CMFloatBitmap* destination) {
  if (!IsColorWorld(world)) return kCMBadParameter;
  return Guarded([&] {
    CheckFloatBitmaps(source, destination);
    Require(source->space == CWGetColorWorldInputSpace(world), kCMBadSourceBitmap);
    Require(destination->space == CWGetColorWorldOutputSpace(world), kCMBadDestinationBitmap);

    CMMInstanceRef cmm = CWGetColorWorldCMMInstanceRef(world);
    if (CallCMMMatchFloatBitmap(cmm, source, destination) != kCMSuccess) {
      MatchAsColorLists(world, *source, *destination);
    }
  });
}
