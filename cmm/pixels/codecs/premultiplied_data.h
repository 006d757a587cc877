// Pixels whose 8- or 16-bit colour samples are multiplied by their alpha.
//
// The chain sees plain colours. Alpha never enters the buffer: the decoder multiplies by the alpha
// that it finds in the destination, where the alpha copier has put it.
#pragma once

#include "cmm/pixels/codecs/sample_data.h"

namespace lumivane::cmm {

template <class Sample, uint32_t Count, bool Reversed, bool Swapped>
class PremultipliedData : public SampleData<Sample, Count, Reversed, Swapped> {
  using Plain = SampleData<Sample, Count, Reversed, Swapped>;
  using Plain::kBits;

 public:
  // Both are of the first pixel.
  PremultipliedData(uint8_t* samples, const uint8_t* alpha) : Plain(samples), alpha_(alpha) {}

  // The plain colour as it would be stored, and above it the alpha, so that a run has one alpha.
  uint64_t Read(ptrdiff_t at) const {
    const uint32_t alpha = Alpha(at);
    if (alpha == 0) return 0;
    const uint64_t reciprocal = (kLargestSample<kBits> << kBits) / alpha;
    const auto stored = Plain::Read(at);

    uint64_t pixel = uint64_t{alpha} << (Count * kBits);
    Unrolled<Count>([&](uint32_t i) {
      // A sample above its alpha is not valid, but filters that overshoot make them.
      const Sample plain = std::min<uint64_t>(Plain::SampleOf(stored, i) * reciprocal >> kBits,
                                              kLargestSample<kBits>);
      pixel |= uint64_t{Plain::Ordered(plain)} << (Plain::PlaceOf(i) * kBits);
    });
    return pixel;
  }

  void Write(ptrdiff_t at, typename Plain::Color color) const {
    const uint32_t factor = Alpha(at) + 1;
    Unrolled<Count>([&](uint32_t i) { color[i] = color[i] * factor >> kBits; });
    Plain::Write(at, color);
  }

 private:
  uint32_t Alpha(ptrdiff_t at) const { return Plain::Ordered(Load<Sample>(alpha_ + at)); }

  const uint8_t* alpha_;
};

template <bool Reversed>
using CMM8Bit1ChanAlphaPMulData = PremultipliedData<uint8_t, 1, Reversed, false>;
template <bool Reversed>
using CMM8Bit3ChanAlphaPMulData = PremultipliedData<uint8_t, 3, Reversed, false>;
template <bool Reversed, bool Swapped>
using CMM16Bit1ChanAlphaPMulData = PremultipliedData<uint16_t, 1, Reversed, Swapped>;
template <bool Reversed, bool Swapped>
using CMM16Bit3ChanAlphaPMulData = PremultipliedData<uint16_t, 3, Reversed, Swapped>;

}  // namespace lumivane::cmm
