#include "cmm/conversion/compaction/compaction.h"

#include <algorithm>
#include <vector>

#include "cmm/conversion/tables/clut_node.h"
#include "cmm/pixels/drivers/table_driver.h"
#include "platform/base/icc_layout.h"
#include "platform/base/numeric.h"

namespace lumivane::cmm {
namespace {

constexpr uint32_t kMaxCompactInputs = 4;
// Grids grow with the power of the inputs, so more inputs get fewer points.
constexpr uint32_t kFourInputGridPoints = 8;
constexpr uint32_t kManyInputGridPoints = 9;

bool Vetoed(const CMMConvNode* chain, GridQuery query) {
  for (const CMMConvNode& node : Chain(chain)) {
    if (node.GetCLUTPoints(query) == kVetoGrid) return true;
  }
  return false;
}

// Both answer the grid on which a world's chain is sampled, or 0 when it is kept.
uint32_t GetNormalGridPointsHint(const CMMConvNode* chain) {
  return Vetoed(chain, GridQuery::kNormalQuality) ? 0 : kCompactGridPoints;
}

uint32_t GetDraftGridPointsHint(const CMMConvNode* chain) {
  return Vetoed(chain, GridQuery::kDraftQuality) ? 0 : kCompactGridPoints;
}

uint32_t GetMaxCLUTNofPoints(const CMMConvNode* chain) {
  if (chain == nullptr) return CMMLutTagBase::kMinGridPoints;
  int32_t finest = kAnyGrid;
  for (const CMMConvNode& node : Chain(chain)) {
    finest = std::max(finest, node.GetCLUTPoints(GridQuery::kOwnGrid));
  }
  return finest == kAnyGrid ? kCompactGridPoints : finest;
}

uint32_t FittingGridPoints(const CMMConvNode* chain, uint32_t inputs) {
  uint32_t points = GetMaxCLUTNofPoints(chain);
  if (Vetoed(chain, GridQuery::kOwnGrid)) {
    points = inputs == kMaxCompactInputs ? kFourInputGridPoints : kCompactGridPoints;
  } else if (inputs <= kMaxCompactInputs) {
    // A coarse table does not make the curves and matrices around it coarse: a link is sampled
    // no coarser than a world's own table.
    points = std::max(points, kCompactGridPoints);
  }
  return inputs > kMaxCompactInputs ? std::min(points, kManyInputGridPoints) : points;
}

// Gives every item, of `width` samples, the inputs of its grid point; the last varies fastest.
void GetSamplingGridData(std::span<uint16_t> samples, uint32_t gridPoints, uint32_t inputs,
                         uint32_t width) {
  std::vector<uint16_t> values(gridPoints);
  for (uint32_t i = 0; i < gridPoints; ++i) values[i] = GridValue(i, gridPoints);

  std::array<uint32_t, kMaxChannels> point{};
  for (size_t item = 0; item < samples.size(); item += width) {
    for (uint32_t input = 0; input < inputs; ++input) samples[item + input] = values[point[input]];
    for (uint32_t input = inputs; input-- > 0 && ++point[input] == gridPoints;) point[input] = 0;
  }
}

// Closes the gaps between items of `width` samples that hold only `outputs`.
void ShiftClutData(std::span<uint16_t> samples, uint32_t width, uint32_t outputs) {
  if (width == outputs) return;
  auto packed = samples.begin();
  for (size_t item = 0; item < samples.size(); item += width) {
    for (uint32_t output = 0; output < outputs; ++output) *packed++ = samples[item + output];
  }
  std::fill(packed, samples.end(), 0);
}

}  // namespace

std::unique_ptr<CMMLut16Tag> MakeLutTypeTagFromSequence(const CMMConvNode* chain, SequenceEnds ends,
                                                        uint32_t gridPoints, CMMMemMgr& memory) {
  const uint32_t inputs = CMMGetChannelCountFromCMMSpace(ends.source);
  const uint32_t outputs = CMMGetChannelCountFromCMMSpace(ends.destination);
  Require(inputs != 0 && outputs != 0, kCMMalformedProfile);
  const bool forProfile = gridPoints == 0;
  if (forProfile) gridPoints = FittingGridPoints(chain, inputs);
  auto tag = MakeUnique<CMMLut16Tag>(
      memory, kCMTagAToB0,
      icLut16{.inputChannels = inputs, .outputChannels = outputs, .gridPoints = gridPoints});

  const uint32_t width = std::max(inputs, outputs);
  const uint64_t points = CheckedPower(gridPoints, inputs, kCMOutOfMemory);
  Require(!forProfile || points * outputs * sizeof(uint16_t) < kLargestProfile,
          kCMMalformedProfile);
  const uint64_t count = points * width;
  auto table = MakeCounted<CMMTable>(
      memory, count * sizeof(uint16_t) + tag->InterpolationProtectionZone(), memory);
  const std::span<uint16_t> samples = table->ItemsToFill<uint16_t>().first(count);
  GetSamplingGridData(samples, gridPoints, inputs, width);
  // Without black curves, RGB to CMYK turns all gray into black ink.
  CMMRuntimeInfo runtime;
  ConvertSampleTable(chain, &runtime, GetMaxNofChannels(chain, ends), samples, inputs, outputs);
  ShiftClutData(samples, width, outputs);

  tag->SetCLut(std::move(table));
  tag->SetNULLInputTables(memory);
  tag->SetNULLOutputTables(memory);
  return tag;
}

namespace {

// The chain sampled on `gridPoints` points, as one table node; the tag is dropped once the node
// holds its table.
CMMConvNode* MakeCompactConversionInner(const CMMConvNode* chain, SequenceEnds ends,
                                        uint32_t gridPoints, CMMMemMgr& memory) {
  const auto tag = MakeLutTypeTagFromSequence(chain, ends, gridPoints, memory);
  return MakeCLUTConv(CLUT::Of(*tag, memory), ends.source, /*compacted=*/true, memory, nullptr);
}

}  // namespace

CMMConvNode* MakeCompactConversion(const CMMConvNode* chain, SequenceEnds ends, uint32_t quality,
                                   CMMMemMgr& memory) {
  const uint32_t points =
      quality == kCMQualityDraft ? GetDraftGridPointsHint(chain) : GetNormalGridPointsHint(chain);
  if (CMMGetChannelCountFromCMMSpace(ends.source) > kMaxCompactInputs || points == 0) {
    return nullptr;
  }
  return MakeCompactConversionInner(chain, ends, points, memory);
}

CMMConvNode* MakeLookupConversion(CMMConvNode* chain, CMMMemMgr& memory) {
  const auto* table = dynamic_cast<CMMConvCLUTBase*>(chain);
  if (table == nullptr || table->Next() != nullptr) return chain;
  CMMConvNode* lookup = MakeLookupConv(*table, memory);
  DisposeSequence(chain);
  return lookup;
}

}  // namespace lumivane::cmm
