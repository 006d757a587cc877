/*
 * Converts packed 8-bit RGB by table and addition, with no multiplication per pixel. VectorTables
 * holds the product of every matrix coefficient and every linearised input byte. A kernel adds the
 * three shares of a pixel, clips and rounds the sums, and looks the output bytes up in minToByte.
 * The SSE2 kernel and the portable one follow the same steps, and builds without SSE2 route the
 * first to the second.
 */
#include "cmm/conversion/matrices/vector_kernel.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cmath>

#include "cmm/conversion/batches.h"
#include "cmm/conversion/matrices/fixed_point.h"
#include "platform/base/bytes.h"

namespace lumivane::cmm {
namespace {

// The sum that gives 1.0. Clipping to it first keeps any sum within an integer's range.
constexpr float kFullSum = float{kFixedOne} * CMMMinBits::kOne;

}  // namespace

VectorTables::VectorTables(const CMMCurveBlock& input, const CMM3x3Type& matrix,
                           const CMMCurveBlock& output)
    : minToByte(output.minToByte.data()) {
  for (uint32_t column = 0; column < kMatrixChannels; ++column) {
    for (int32_t byte = 0; byte < kByteValues; ++byte) {
      for (uint32_t row = 0; row < kMatrixChannels; ++row) {
        // The input channel picks the column and the lane is the output row, so one load fetches
        // what a byte adds to all outputs. A coefficient of 0.5, stored as 32768, and a sample of
        // 1000 give 32768000, which is 500 times 65536.
        shares[column][byte].lanes[row] = static_cast<float>(matrix.fixed[row][column]) *
                                          static_cast<float>(input.byteToMin[byte]);
      }
    }
  }
}

void PortableConvert8BitRGBToRGB(const VectorTables& tables, uint32_t* entries, uint32_t count) {
  for (; count > 0; --count, entries += CMM8Bits::kStride) {
    const uint32_t word = *entries;
    const auto& red = tables.shares[0][word & 0xFF].lanes;
    const auto& green = tables.shares[1][word >> 8 & 0xFF].lanes;
    const auto& blue = tables.shares[2][word >> 16 & 0xFF].lanes;
    const auto output = [&](uint32_t row) -> uint32_t {
      const float sum = ClampReal(red[row] + green[row] + blue[row], 0.0F, kFullSum);
      return tables.minToByte[RoundProducts(std::lrint(sum))];
    };
    *entries = output(0) | output(1) << 8 | output(2) << 16 | (word & 0xFF000000);
  }
}

#if defined(__SSE2__)

void vCMMVectorConvert8BitRGBToRGB(const VectorTables& tables, uint32_t* entries, uint32_t count) {
  const uint8_t* const minToByte = tables.minToByte;
  const auto share = [&](uint32_t channel, uint8_t byte) {
    return _mm_load_ps(tables.shares[channel][byte].lanes.data());
  };
  // The upper half of each lane is a Min sample.
  struct Sums {
    // The upper half sits two bytes into the lane, as x86 stores the low half first: lane 1 is
    // read at offset 6.
    uint16_t Sample(size_t lane) const {
      const auto* bytes = reinterpret_cast<const uint8_t*>(&lanes);
      return Load<uint16_t>(bytes + lane * sizeof(uint32_t) + sizeof(uint16_t));
    }
    __m128i lanes;
  };

  const auto mix = [&](const uint32_t* entry, Sums& sums) {
    const auto* pixel = reinterpret_cast<const uint8_t*>(entry);
    // Adds in the same order as the portable kernel, because float sums taken in another order may
    // round differently.
    const __m128 sum =
        _mm_add_ps(_mm_add_ps(share(0, pixel[0]), share(1, pixel[1])), share(2, pixel[2]));
    const __m128i whole =
        _mm_cvtps_epi32(_mm_min_ps(_mm_max_ps(sum, _mm_setzero_ps()), _mm_set1_ps(kFullSum)));
    // Half a unit turns the cut to the upper 16 bits into rounding: 1.5 is 0x18000, plus 0x8000 is
    // 0x20000, which reads as 2.
    sums.lanes = _mm_add_epi32(whole, _mm_set1_epi32(kFixedOne / 2));
  };
  const auto lookUp = [&](const Sums& sums, uint32_t* entry) {
    auto* pixel = reinterpret_cast<uint8_t*>(entry);
    pixel[0] = minToByte[sums.Sample(0)];
    pixel[1] = minToByte[sums.Sample(1)];
    pixel[2] = minToByte[sums.Sample(2)];
  };
  ConvertInBatches<Sums>(entries, CMM8Bits::kStride, count, mix, lookUp);
}

#else

void vCMMVectorConvert8BitRGBToRGB(const VectorTables& tables, uint32_t* entries, uint32_t count) {
  PortableConvert8BitRGBToRGB(tables, entries, count);
}

#endif

}  // namespace lumivane::cmm
