// What the manager knows of pixel layouts. A question without an answer throws kCMBadParameter.
#pragma once

#include <optional>

#include "lumivane/icc.h"
#include "lumivane/pixels.h"
#include "platform/base/bytes.h"

namespace lumivane {

inline constexpr int32_t kColorListPixelSize = sizeof(CMColor) * kBitsPerByte;

constexpr uint32_t ModelOf(CMPixelLayout layout) { return layout & kCMModelMask; }
// Wherever alpha lies.
constexpr uint32_t PackingOf(CMPixelLayout layout) {
  return layout & kCMPackMask & ~kCMPixelAlphaFirst;
}
constexpr bool HasAlpha(CMPixelLayout layout) { return (layout & kCMPixelAlpha) != 0; }

// Clears the options that every layout may carry.
constexpr CMPixelLayout WithoutModifiers(CMPixelLayout layout) {
  return layout & ~(kCMPixelReversed | kCMPixelSignedLab | kCMPixelInvertedCMYK);
}

// The bits that a pixel needs; nothing for a layout that callers may not use.
std::optional<int32_t> AcceptedPixelSize(CMPixelLayout layout);
int32_t GetPixelSizeFromSpace(CMPixelLayout layout);

// The same for the layouts that the mover serves: the accepted ones and those of colour lists.
std::optional<int32_t> MovablePixelSize(CMPixelLayout layout);

// Has pixels, and a layout that callers may use.
bool ValidCMBitmap(const CMBitmap& bitmap);

// Alpha counts, and so does the unused byte of kCMLayoutXRGB8.
uint32_t GetChannelCountFromSpace(CMPixelLayout layout);
// In bits; 5 for both 16-bit RGB pixels.
int32_t GetChannelSizeFromSpace(CMPixelLayout layout);

// The colour space of a layout's pixels; 0 for Yxy, Luv and gamut results, which have none.
CMFourCC DataOfSpace(CMPixelLayout layout);
CMFourCC GetDataFromSpace(CMPixelLayout layout);

// Whether two signatures name one colour space.
bool EquivData(CMFourCC data, CMFourCC space);

// The one layout of a space of five to eight channels; nothing for any other space.
std::optional<CMPixelLayout> MultichannelLayout(CMFourCC space);

// Describes a CMColor of the space as a pixel. Only RGB and gray have room for alpha.
CMPixelLayout GetSpaceForCMColor(CMFourCC data, bool withAlpha = false);

}  // namespace lumivane
