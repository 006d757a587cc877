// The kinds of pixel that the plug-in handles, in TIFF's terms and in the library's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "lumivane/pixels.h"

namespace tiff_plugin {

struct Space {
  CMFourCC signature;
  uint16_t photometric;
  uint16_t channels;
  CMPixelLayout layouts[2][2];  // By 16 bits, then by alpha; 0 where there is none.
};

// Null for a space that is not handled.
const Space* SpaceOfPhotometric(uint16_t photometric);
const Space* SpaceOfSignature(CMFourCC signature);

struct PixelFormat {
  const Space* space = nullptr;
  uint16_t bits = 0;
  std::optional<uint16_t> alpha;  // An EXTRASAMPLE constant.

  uint16_t Samples() const { return space->channels + (alpha ? 1 : 0); }
  size_t PixelBytes() const { return Samples() * bits / 8U; }

  bool IsSupported() const;
  CMPixelLayout Layout() const;

  // The same depth and alpha in another space. Throws kUnsupported when there is no such format.
  PixelFormat In(CMFourCC signature) const;
};

}  // namespace tiff_plugin
