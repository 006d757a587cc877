// Translates layouts to and from two outside conventions: that of layered image editors (PS: image
// modes, 16-bit samples up to 32768, inverted CMYK) and that of TIFF (TF: signed Lab).
// What has no translation throws kCMBadParameter.
#pragma once

#include "lumivane/pixels.h"

namespace lumivane {

enum class PSMode : uint16_t { kGray = 1, kRGB = 3, kCMYK = 4, kMultichannel = 7, kLab = 9 };

// The photometric interpretation.
enum class TFMode : uint32_t {
  kWhiteIsZero = 0,
  kBlackIsZero = 1,
  kRGB = 2,
  kSeparated = 5,
  kLab = 8
};

struct TFPixel {
  TFMode mode;
  int32_t bitsPerSample;
  int32_t bitsPerPixel;
  int32_t extraBits;  // exactly one sample's worth is alpha
};

// The versions of the interface from which its callers take more layouts.
inline constexpr uint32_t kVersionWith8BitLab = 0x200;
inline constexpr uint32_t kVersionWith24BitRGB = 0x201;
inline constexpr uint32_t kVersionWith48BitPixels = 0x250;
inline constexpr uint32_t kVersionWith8BitGray = 0x260;

// As the extra channels of GetPSBitmapFromBitmap: those that the layout has itself.
inline constexpr int32_t kOwnExtraChannels = -1;

uint32_t GetChannelCountFromData(CMFourCC data);
int32_t GetPixelSizeFromSpaceNoAlpha(CMPixelLayout layout);

PSMode GetPSModeFromSpace(CMPixelLayout layout);
CMFourCC GetDataFromTFMode(const TFPixel& pixel);
CMPixelLayout GetTFSpaceFromTFMode(const TFPixel& pixel);

// For some spaces the answer is a bare colour model or 0, which is no accepted layout.
CMPixelLayout GetSpaceFromData(CMFourCC data, uint32_t version, bool alpha, int32_t channelSize);

// Each describes, with unpadded rows, what the source's pixels become; it does not touch them.
CMBitmap GetPSBitmapFromBitmap(const CMBitmap& source, int32_t extraChannels);
CMBitmap GetTFBitmapFromBitmap(const CMBitmap& source, int32_t extraChannels);
CMBitmap GetBitmapFromPSBitmap(const CMBitmap& source, uint32_t version, bool alpha);
inline constexpr auto& GetBitmapFromTFBitmap = GetBitmapFromPSBitmap;

}  // namespace lumivane
