// What an instance of the built-in CMM keeps in its storage word.
#pragma once

#include <memory>

#include "cmm/core/entry/black_curves.h"
#include "cmm/core/runtime/job.h"
#include "platform/base/fork_handlers.h"

namespace lumivane::cmm {

// The manager's object of the same name is ::CMColorWorld; this is the part of it that converts.
struct CMMColorWorld {
  // Complete after initialisation, and from then on only read: nothing more is taken from its
  // memory, so no job needs a lock for it.
  CMMColorWorldData data;

  StageMutex<ForkStage::kEngineWorlds> mutex;  // for the chain's adjustment and `blackCurves`
  BlackCurves blackCurves;

  StageMutex<ForkStage::kEngineFloatTables> floatMutex;
  // The world as float jobs see it, with the chain as one table; null until one of them wants it.
  std::unique_ptr<const CMMColorWorldData> floatCompact;
};

inline CMMColorWorld& WorldOf(void** storage) { return *static_cast<CMMColorWorld*>(*storage); }

}  // namespace lumivane::cmm
