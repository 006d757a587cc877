// The trace lines that several entries share.
#pragma once

#include "cmm/core/runtime/job.h"
#include "cmm/core/runtime/trace.h"
#include "lumivane/objects.h"
#include "lumivane/profile_sets.h"

namespace lumivane::cmm {

void TraceSet(const char* entry, const NCMConcatProfileSet* set);
void TraceWorld(const char* entry, const CMMColorWorldData& world);

// Traces the exception being handled, and answers its status. Only for use in a catch block.
CMStatus TraceFailure(const char* entry) noexcept;

// Runs the body of an entry, and traces how it ended.
template <class Body>
CMStatus TracedOutcome(const char* entry, Body&& body) noexcept {
  try {
    body();
  } catch (...) {
    return TraceFailure(entry);
  }
  Trace("%s end : no error\n", entry);
  return kCMSuccess;
}

// To be called from a debugger. The caller releases the text; null when there is none.
PXStringRef CMMDumpProfileDescription(CMProfileRef profile);

}  // namespace lumivane::cmm
