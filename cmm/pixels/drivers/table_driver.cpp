/*
 * Converts an array of 16-bit samples in place, through an encoder and a decoder that walk the
 * same items.
 */
#include "cmm/pixels/drivers/table_driver.h"

#include <algorithm>

#include "cmm/pixels/codecs/run_length.h"
#include "cmm/pixels/codecs/table_data.h"
#include "cmm/pixels/drivers/chunk_loop.h"

namespace lumivane::cmm {

void ConvertSampleTable(const CMMConvNode* chain, CMMRuntimeInfo* runtime, uint32_t maxChannels,
                        std::span<uint16_t> samples, uint32_t inputs, uint32_t outputs) {
  // Items are spaced for the wider side: with 3 inputs and 4 outputs, 4096 samples make 1024
  // items.
  const uint32_t itemSize = std::max(inputs, outputs);
  if (chain == nullptr || itemSize == 0) return;
  const uint32_t entryStride = std::max(maxChannels, itemSize) + 1;
  const auto items = PixelCursor::OverList(CheckedSize(samples.size() / itemSize), itemSize);

  CMMEncoderTemplate<CMM16BitTableData, CMMMaxBits> encoder({samples.data(), inputs}, items,
                                                            entryStride);
  CMMDecoderTemplate<CMM16BitTableData, CMMMaxBits> decoder({samples.data(), outputs}, items,
                                                            entryStride);
  // The loop may change its runtime record, so a null `runtime` is replaced by a local one.
  CMMRuntimeInfo plain;
  CMMEncoDec<CMMMaxBits>(&encoder, &decoder).Run(chain, runtime != nullptr ? *runtime : plain);
}

}  // namespace lumivane::cmm
