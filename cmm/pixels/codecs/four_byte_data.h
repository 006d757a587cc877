// Four 8-bit samples in their natural order, as CMYK pictures have them, at the Min precision.
// Positions are in bytes.
//
// The results are those of ToChannel and ToSample, but all four are worked out at once: as 16-bit
// lanes of one word, which hold channels 0, 2, 1 and 3.
#pragma once

#include "cmm/pixels/codecs/sample_data.h"

namespace lumivane::cmm {

class CMM8Bit4ChanData : public WholePixelData<4> {
 public:
  template <class Buffer>
  static constexpr bool kServes = std::same_as<Buffer, CMMMinBits>;

  explicit CMM8Bit4ChanData(uint8_t* samples) : samples_(samples) {}

  uint32_t Read(ptrdiff_t at) const { return Load<uint32_t>(samples_ + at); }

  // (257 x + 8) / 16, in steps that fit a lane.
  template <class Buffer>
  static void Expand(uint64_t pixel, int32_t* entry) {
    const uint64_t samples = (pixel | pixel << kOddBytesShift) & Each(0xFF);
    const uint64_t channels = (samples << 4) + ((samples + Each(8)) >> 4 & Each(0xFF));
    Store(entry, channels & kEvenLanes);
    Store(entry + 2, channels >> kLaneBits & kEvenLanes);
  }

  // (255 x + 2048) / 4096, likewise.
  template <class Buffer>
  static uint32_t Reduce(const int32_t* entry) {
    const uint64_t channels = Load<uint64_t>(entry) | Load<uint64_t>(entry + 2) << kLaneBits;
    const uint64_t excess = (channels + Each(0xFF)) >> 8 & Each(0xFF);
    const uint64_t samples = (channels + Each(8) - excess) >> 4 & Each(0xFF);
    return static_cast<uint32_t>(samples | samples >> kOddBytesShift);
  }

  void Write(ptrdiff_t at, uint32_t color) const { Store(samples_ + at, color); }

 private:
  static constexpr int kLaneBits = 16;
  static constexpr int kOddBytesShift = 24;  // from bytes 1 and 3 to the upper two lanes
  static constexpr uint64_t kEvenLanes = 0x0000'FFFF'0000'FFFF;

  static constexpr uint64_t Each(uint16_t value) { return value * 0x0001'0001'0001'0001U; }

  uint8_t* samples_;
};

}  // namespace lumivane::cmm
