// Reads and writes one pixel of any layout.
#pragma once

#include "lumivane/pixels.h"

namespace lumivane {

// Between reading and writing a pixel is a CMColor: colour first and not premultiplied, then alpha
// or the unused channel, then zeros.
class PixelFormat {
 public:
  // Throws kCMBadParameter for a layout without a channel count. Any other that the mover does not
  // serve is neither read nor written.
  explicit PixelFormat(CMPixelLayout layout);

  // Where alpha lies in a CMColor, if the layout has it.
  uint32_t LastChannel() const { return channels_ - 1; }

  CMColor GetOnePixel(const uint8_t* pixel) const;
  void SetOnePixel(uint8_t* pixel, CMColor color) const;

 private:
  enum class Family { kNone, k8Bits, k8BitLab, kBytes, k16Bits, k555, k565, k10Bits, kIndex };

  static Family FamilyOf(CMPixelLayout layout);

  bool Has(uint32_t options) const { return (layout_ & options) == options; }

  template <class Word>
  Word LoadWord(const uint8_t* address) const;
  template <class Word>
  void StoreWord(uint8_t* address, Word word) const;

  // The channels in the order in which they are stored.
  CMColor Unpack(const uint8_t* pixel) const;
  void Pack(uint8_t* pixel, const CMColor& color) const;

  void Reverse(CMColor& color) const;
  // Between inverted and plain ink, or signed and offset Lab, in either direction.
  void FlipEncoding(CMColor& color) const;

  CMPixelLayout layout_;
  uint32_t channels_;
  Family family_;
  bool alphaFirst_;
};

}  // namespace lumivane
