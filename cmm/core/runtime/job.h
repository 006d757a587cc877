// The records in which a world and a matching job travel from an entry point to the pipeline.
#pragma once

#include <memory>

#include "cmm/core/runtime/memory.h"
#include "cmm/core/runtime/type_codes.h"
#include "lumivane/pixels.h"

namespace lumivane::cmm {

class CMMConvNode;
class CMMProgressNotifier;

// What a finished colour world holds. Jobs only read it.
struct CMMColorWorldData {
  std::unique_ptr<CMMMemMgr> memory;     // owns the chains
  CMMConvNode* matchSequence = nullptr;  // null when matching changes nothing
  CMMConvNode* checkSequence = nullptr;  // null when the world cannot check gamut
  uint32_t colorConversionType = 0;
  uint32_t transformFlags = 0;
  CMMColorSpaceType sourceSpace = kNoSpace;
  CMMColorSpaceType destinationSpace = kNoSpace;
  uint32_t matchChannels = 0;  // the most that a node or an end of the chain has
  uint32_t checkChannels = 0;
  uint32_t quality = kCMQualityNormal;
  bool bpcActive = false;  // the matching chain compensates black points
  bool useVectorUnit = false;
  bool timing = false;
};

// Given to every encoder, node and decoder of one job.
struct CMMRuntimeInfo {
  bool vectorUnit = false;
  bool timing = false;
  // The caller's curves for making CMYK from RGB, on channel 0; null when there are none.
  const CMMConvNode* blackGeneration = nullptr;
  const CMMConvNode* undercolorRemoval = nullptr;
};

// A job has either the two bitmaps or the two float bitmaps.
struct CMMBitmapParams {
  CMMConvNode* sequence = nullptr;
  const CMMColorWorldData* world = nullptr;
  const CMBitmap* source = nullptr;
  CMBitmap* destination = nullptr;
  const CMFloatBitmap* floatSource = nullptr;
  CMFloatBitmap* floatDestination = nullptr;
  CMMProgressNotifier* notifier = nullptr;
  CMMRuntimeInfo runtime = {};
};

struct CMMColorParams {
  CMMConvNode* sequence = nullptr;
  const CMMColorWorldData* world = nullptr;
  CMColor* colors = nullptr;  // converted in place
  uint32_t count = 0;
  CMMRuntimeInfo runtime = {};
};

}  // namespace lumivane::cmm
