// The results of a gamut check, one bit each, the first in the top bit of a byte. Positions are in
// bits. Only for decoding.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cmm/pixels/codecs/run_length.h"

namespace lumivane::cmm {

class CMM1Bit1ChanData {
 public:
  explicit CMM1Bit1ChanData(uint8_t* bytes) : bytes_(bytes) {}

  template <class Buffer>
  static bool Reduce(const int32_t* entry) {
    return *entry != 0;
  }

  // The first bit of a byte clears the others, so the bits beyond the end of a row are 0.
  void Write(ptrdiff_t at, bool outOfGamut) const {
    const ptrdiff_t place = at & (kBitsPerByte - 1);
    uint8_t& byte = bytes_[(at - place) / kBitsPerByte];
    byte = (place == 0 ? 0 : byte) | (outOfGamut ? kFirstBit >> place : 0);
  }

 private:
  static constexpr uint8_t kFirstBit = 0x80;

  uint8_t* bytes_;
};

using CMM1BitGamutDecoder = CMMDecoderTemplate<CMM1Bit1ChanData, CMMMaxBits>;

}  // namespace lumivane::cmm
