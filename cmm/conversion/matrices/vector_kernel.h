// 8-bit RGB to RGB on the vector unit. The matrix works in single precision, so its 12-bit results
// may differ by one from those of the integer kernel.
#pragma once

#include "cmm/core/tags/curve_block.h"
#include "cmm/core/tags/matrix_types.h"

namespace lumivane::cmm {

struct VectorTables {
  // What one input byte adds to the three outputs, in Min units times 65536. The fourth lane is 0.
  struct alignas(16) Share {
    std::array<float, 4> lanes;
  };

  // One curve serves all channels on each side; `output` must outlive the tables.
  VectorTables(const CMMCurveBlock& input, const CMM3x3Type& matrix, const CMMCurveBlock& output);

  std::array<std::array<Share, kByteValues>, 3> shares{};  // by input channel and byte
  const uint8_t* minToByte;
};

// Both convert `count` entries of a CMM8Bits buffer, leave their fourth bytes alone and give the
// same results. The first falls back on the second where the processor has no vector unit.
void vCMMVectorConvert8BitRGBToRGB(const VectorTables& tables, uint32_t* entries, uint32_t count);
void PortableConvert8BitRGBToRGB(const VectorTables& tables, uint32_t* entries, uint32_t count);

}  // namespace lumivane::cmm
