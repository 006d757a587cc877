#include "cmm/core/entry/entry_trace.h"

#include "lumivane/descriptions.h"

namespace lumivane::cmm {

void TraceSet(const char* entry, const NCMConcatProfileSet* set) {
  Trace("%s profileSet (0x%08lx): count = %u cmm = %4.4s flags = 0x%08x flagsMask = 0x%08x\n",
        entry, TracedAddress(set), set->count, TracedCode(set->cmm), set->flags, set->flagsMask);
}

void TraceWorld(const char* entry, const CMMColorWorldData& world) {
  Trace("%s ColorWorldData : src = %4.4s dst = %4.4s quality = %u, matchColorSeq : 0x%08lx\n",
        entry, TracedCode(world.sourceSpace), TracedCode(world.destinationSpace), world.quality,
        TracedAddress(world.matchSequence));
}

CMStatus TraceFailure(const char* entry) noexcept {
  try {
    throw;
  } catch (const CMMException& failure) {
    Trace("%s error : %d \n", entry, failure.status);
  } catch (const std::bad_alloc&) {
    Trace("%s error : %d \n", entry, kCMOutOfMemory);
  } catch (...) {
    Trace("%s unknown error\n", entry);
  }
  return CurrentStatus();
}

// Nothing calls it, so it is kept from the linker's clean-up.
[[gnu::used, gnu::retain]] PXStringRef CMMDumpProfileDescription(CMProfileRef profile) {
  PXStringRef description = nullptr;
  return CMCopyProfileDescriptionString(profile, &description) == kCMSuccess ? description
                                                                             : nullptr;
}

}  // namespace lumivane::cmm
