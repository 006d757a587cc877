#include "pixel_format.h"

#include <tiff.h>

#include <algorithm>
#include <iterator>

#include "failure.h"
#include "lumivane/icc.h"

namespace tiff_plugin {
namespace {

constexpr Space kSpaces[] = {
    {kCMSpaceGray,
     PHOTOMETRIC_MINISBLACK,
     1,
     {{kCMLayoutGray8, kCMLayoutGrayAlpha8}, {kCMLayoutGray16, kCMLayoutGrayAlpha16}}},
    {kCMSpaceRGB,
     PHOTOMETRIC_RGB,
     3,
     {{kCMLayoutRGB8, kCMLayoutRGBA8}, {kCMLayoutRGB16, kCMLayoutRGBA16}}},
    {kCMSpaceCMYK, PHOTOMETRIC_SEPARATED, 4, {{kCMLayoutCMYK8, 0}, {kCMLayoutCMYK16, 0}}},
};

template <class T>
const Space* FindSpace(T Space::*field, T value) {
  const Space* found = std::ranges::find(kSpaces, value, field);
  return found != std::end(kSpaces) ? found : nullptr;
}

}  // namespace

const Space* SpaceOfPhotometric(uint16_t photometric) {
  return FindSpace(&Space::photometric, photometric);
}

const Space* SpaceOfSignature(CMFourCC signature) {
  return FindSpace(&Space::signature, signature);
}

bool PixelFormat::IsSupported() const {
  return space != nullptr && (bits == 8 || bits == 16) &&
         space->layouts[bits == 16][alpha.has_value()] != 0;
}

CMPixelLayout PixelFormat::Layout() const {
  CMPixelLayout layout = space->layouts[bits == 16][alpha.has_value()];
  // libtiff hands samples over in the host's byte order, whatever the file's.
  if (bits == 16) layout |= kCMPixelLittleEndian;
  if (alpha == EXTRASAMPLE_ASSOCALPHA) layout |= kCMPixelPremultiplied;
  return layout;
}

PixelFormat PixelFormat::In(CMFourCC signature) const {
  const PixelFormat other{SpaceOfSignature(signature), bits, alpha};
  Require(other.IsSupported(), kUnsupported);
  return other;
}

}  // namespace tiff_plugin
