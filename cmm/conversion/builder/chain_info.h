// What is asked of, and done to, a chain as a whole. Every `chain` may be null.
#pragma once

#include "cmm/core/runtime/conv_node.h"
#include "lumivane/worlds.h"

namespace lumivane::cmm {

struct SequenceEnds {
  CMMColorSpaceType source;
  CMMColorSpaceType destination;
};

struct CMMColorConversionInfo {
  uint32_t colorConversionType = kCMConversionNone;
  uint32_t transformFlags = 0;  // kCMChain constants
  bool bpcActive = false;
};

CMMColorConversionInfo ClassifySequence(const CMMConvNode* chain);

// What an entry must hold: the most channels that a node or an end has.
uint32_t GetMaxNofChannels(const CMMConvNode* chain, SequenceEnds ends);

// Whether float bitmaps may be matched between these ends. Callers scale XYZ and Lab in ways that
// no float node does.
bool ServesFloats(SequenceEnds ends);

// The caller holds the world's mutex.
void RuntimeAdjustSequence(CMMBitmapParams* job);

// Gives a chain's memory back before its manager is flushed.
void DisposeSequence(CMMConvNode* chain);

}  // namespace lumivane::cmm
