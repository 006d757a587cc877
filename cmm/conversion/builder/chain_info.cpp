/*
 * Answers questions about a chain by walking its nodes and looking at their types, and adjusts or
 * frees the nodes of a chain. ClassifySequence combines three such answers into one record and
 * traces each on the way. ServesFloats needs no chain at all, only the two end spaces, so it can
 * be asked before building starts. Nothing is kept between calls.
 */
#include "cmm/conversion/builder/chain_info.h"

#include <algorithm>
#include <bit>

#include "cmm/conversion/black_point/compensation_node.h"
#include "cmm/conversion/device/device_nodes.h"
#include "cmm/conversion/matrices/matrix_node.h"
#include "cmm/core/runtime/trace.h"

namespace lumivane::cmm {
namespace {

// The cast also matches classes derived from `Node`.
template <class Node>
bool Holds(const CMMConvNode* chain) {
  for (const CMMConvNode& node : Chain(chain)) {
    if (dynamic_cast<const Node*>(&node) != nullptr) return true;
  }
  return false;
}

uint32_t Traced(const char* question, uint32_t answer) {
  Trace("ConversionManager::%s = %u\n", question, answer);
  return answer;
}

// Device only means that the chain is a single node of that kind; the same node followed by a
// curve counts as general.
uint32_t GetColorConvType(const CMMConvNode* chain) {
  if (chain == nullptr) return kCMConversionNone;
  return chain->Next() == nullptr && Holds<CMMConvDevice>(chain) ? kCMConversionDeviceOnly
                                                                 : kCMConversionGeneral;
}

uint32_t CheckIfGCRRequired(const CMMConvNode* chain) {
  return Holds<CMMConvRGBToCMYK>(chain) ? uint32_t{kCMChainNeedsBlackCurves} : 0;
}

bool IsLabMatrix(const CMMConvNode& node) {
  const auto* matrix = dynamic_cast<const CMMConvMatrix*>(&node);
  return matrix != nullptr &&
         (matrix->Shape() == MatrixShape::kXYZToLab || matrix->Shape() == MatrixShape::kLabToXYZ);
}

// The least simple kind among the nodes.
uint32_t GetTransformType(const CMMConvNode* chain) {
  // The kinds are bits, with the less simple ones higher. Nodes of kinds 1 and 4 collect to 5, of
  // which bit_floor keeps 4. A chain without nodes gives 0.
  uint32_t kinds = 0;
  for (const CMMConvNode& node : Chain(chain)) {
    // A matrix between XYZ and Lab counts as general, whatever the node itself would answer.
    kinds |= IsLabMatrix(node) ? kTransformGeneral : node.GetTransformType();
  }
  return std::bit_floor(kinds);
}

bool IsBPCActive(const CMMConvNode* chain) { return Holds<CMMConvBlackPointCompensation>(chain); }

}  // namespace

CMMColorConversionInfo ClassifySequence(const CMMConvNode* chain) {
  CMMColorConversionInfo info;
  info.colorConversionType = Traced("GetColorConvType", GetColorConvType(chain));
  info.transformFlags = Traced("CheckIfGCRRequired", CheckIfGCRRequired(chain));
  // Added to the flags rather than assigned, since the answer about black curves is already in the
  // same word.
  info.transformFlags |= Traced("GetTransformType", GetTransformType(chain));
  info.bpcActive = Traced("IsBPCActive", IsBPCActive(chain)) != 0;
  return info;
}

uint32_t GetMaxNofChannels(const CMMConvNode* chain, SequenceEnds ends) {
  // The ends count even when the chain is null or narrower: from RGB to CMYK an entry needs at
  // least 4 channels.
  uint32_t channels = std::max(CMMGetChannelCountFromCMMSpace(ends.source),
                               CMMGetChannelCountFromCMMSpace(ends.destination));
  for (const CMMConvNode& node : Chain(chain)) {
    channels = std::max(channels, node.GetMaxNofChannels());
  }
  return channels;
}

// Only the two ends matter; a chain that passes through Lab or XYZ in between can still serve
// floats.
bool ServesFloats(SequenceEnds ends) {
  return std::ranges::none_of(
      std::array{ends.source, ends.destination}, [](CMMColorSpaceType space) {
        return space == kCMSpaceXYZ || space == kPCSLabSpace || space == kDeviceLabSpace;
      });
}

void RuntimeAdjustSequence(CMMBitmapParams* job) {
  for (CMMConvNode& node : Chain(job->sequence)) node.RuntimeAdjust(job);
}

// Each node's successor is read before the node is deleted. The caller's pointer is not cleared
// and must not be used afterwards.
void DisposeSequence(CMMConvNode* chain) {
  while (chain != nullptr) delete std::exchange(chain, chain->Next());
}

}  // namespace lumivane::cmm
