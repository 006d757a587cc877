/*
 * Finds a layout of another colour space that fits into the pixels of an existing bitmap, so that
 * a match can overwrite them. Room sums up what a source pixel offers, ChooseLayout proposes a
 * layout from it, and SetOutputBitmapInPlace decides whether that really fits. It changes only the
 * description, and throws kCMBadDestinationBitmap when nothing fits.
 */
#include "manager/bitmaps/in_place.h"

#include <utility>

#include "manager/bitmaps/layouts.h"
#include "platform/base/status.h"

namespace lumivane {
namespace {

constexpr CMPixelLayout kNoLayout = 0;

// What the source's pixels offer. The result keeps their channel order and byte order where its
// layout has a choice.
struct Room {
  explicit Room(CMPixelLayout layout)
      : pixelSize(GetPixelSizeFromSpace(layout)),
        channelSize(GetChannelSizeFromSpace(layout)),
        reversed(layout & kCMPixelReversed),
        byteOrder(layout & kCMPixelLittleEndian),
        orders(reversed | byteOrder),
        alpha(HasAlpha(layout)),
        plainRGBA16((layout & ~(kCMPixelLittleEndian | kCMPixelAlphaFirst)) == kCMLayoutRGBA16) {}

  int32_t pixelSize;
  int32_t channelSize;
  uint32_t reversed;
  uint32_t byteOrder;
  // Must stay declared after `reversed` and `byteOrder`, since members are initialised in the
  // order of declaration.
  uint32_t orders;
  bool alpha;
  bool plainRGBA16;  // neither premultiplied nor reversed
};

CMPixelLayout GrayLayout(const Room& room) {
  if (room.plainRGBA16) return kCMLayoutGrayAlpha16 | room.orders;
  if (room.pixelSize < 16) return kCMLayoutGray8;
  if (room.pixelSize < 32 && room.alpha) return kCMLayoutGrayAlpha8 | room.reversed;
  // A 32-bit source with 8-bit alpha ends here too, so its alpha has no place in the result.
  return kCMLayoutGray16 | room.byteOrder;
}

CMPixelLayout CMYKLayout(const Room& room) {
  if (room.pixelSize < 64) return kCMLayoutCMYK8 | room.reversed;
  // Eight channels of 8 bits also fill 64 bits, but give no 16-bit samples and so no layout.
  return room.channelSize >= 16 ? kCMLayoutCMYK16 | room.orders : kNoLayout;
}

CMPixelLayout LabLayout(const Room& room) {
  if (room.pixelSize >= 48) return kCMLayoutLab16 | room.orders;
  if (room.pixelSize >= 32) return kCMLayoutLab10 | room.orders;
  return kCMLayoutLab8 | room.reversed;
}

CMPixelLayout XYZLayout(const Room& room) {
  // Unlike Lab, 48-bit RGB does not lead to 16 bits here but to the 10-bit layout.
  if (room.plainRGBA16) return kCMLayoutXYZ16 | room.orders;
  if (room.pixelSize >= 32) return kCMLayoutXYZ10 | room.orders;
  return kCMLayoutXYZ8 | room.reversed;
}

CMPixelLayout RGBLayout(const Room& room) {
  if (room.pixelSize >= 48) return kCMLayoutRGB16 | room.orders;
  if (room.pixelSize < 32) return kCMLayoutRGB8 | room.reversed;
  if (!room.alpha) return kCMLayoutXRGB8 | room.reversed;
  return room.reversed != 0 ? kCMLayoutARGB8 : kCMLayoutRGBA8;
}

// May be too large for the room, or have a byte order that callers may not use.
CMPixelLayout ChooseLayout(const Room& room, CMFourCC space) {
  if (const auto layout = MultichannelLayout(space)) return *layout | room.reversed;
  switch (space) {
    case kCMSpaceGray:
      return GrayLayout(room);
    case kCMSpaceCMY:
    case kCMSpaceCMYK:
      return CMYKLayout(room);
    case kCMSpaceLab:
      return LabLayout(room);
    case kCMSpaceXYZ:
      return XYZLayout(room);
    case kCMSpaceRGB:
      return RGBLayout(room);
    case kCMSpaceHSV:
      return kCMLayoutHSV10;
    case kCMSpaceHLS:
      return kCMLayoutHLS10;
    case kCMSpaceYxy:
      return kCMLayoutYxy10;
    case kCMSpaceLuv:
      return kCMLayoutLuv10;
    case kCMSpaceNamed:
      return kCMLayoutNamed32;
    default:
      return kNoLayout;
  }
}

}  // namespace

CMBitmap SetOutputBitmapInPlace(const CMBitmap& source, CMFourCC outputSpace) {
  const CMFourCC sourceSpace = DataOfSpace(source.space);
  Require(sourceSpace != 0, kCMBadDestinationBitmap);
  if (sourceSpace == outputSpace) return source;

  const Room room(source.space);
  CMBitmap result = source;
  result.space = ChooseLayout(room, outputSpace);
  const auto pixelSize = AcceptedPixelSize(result.space);
  // Padding does not count as room: a 24-bit layout stored in 32-bit pixels still offers 24 bits.
  Require(pixelSize && *pixelSize <= std::min(room.pixelSize, source.pixelSize),
          kCMBadDestinationBitmap);
  result.pixelSize = *pixelSize;
  if (result.pixelSize != source.pixelSize) {
    // Rows that run towards lower addresses must go on doing so, or they would leave the buffer.
    const int64_t direction = source.rowBytes < 0 ? -1 : 1;
    // The new rows are unpadded. At a width of 100, going from 32 to 16 bits turns -400 into -200.
    // When the pixel size stays the same, this is skipped and the old row length, padding
    // included, remains.
    const int64_t rowBytes = direction * source.width * (result.pixelSize / kBitsPerByte);
    const bool fits =
        source.height == 1 || std::abs(rowBytes) <= std::abs(int64_t{source.rowBytes});
    Require(fits && std::in_range<int32_t>(rowBytes), kCMBadDestinationBitmap);
    result.rowBytes = static_cast<int32_t>(rowBytes);
  }
  return result;
}

}  // namespace lumivane
