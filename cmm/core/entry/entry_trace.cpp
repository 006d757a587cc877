#include "cmm/core/entry/entry_trace.h"

#include "lumivane/descriptions.h"

namespace lumivane::cmm {

// Both are called outside the entries' handlers, so a line that there is no memory for is dropped.
void TraceSet(const char* entry, const NCMConcatProfileSet* set) {
  if (!Tracing()) return;
  Guarded([&] {
    Trace("%s profileSet (0x%08lx): count = %u cmm = %s flags = 0x%08x flagsMask = 0x%08x\n", entry,
          TracedAddress(set), set->count, TracedCode(set->cmm).c_str(), set->flags, set->flagsMask);
  });
}

void TraceWorld(const char* entry, const CMMColorWorldData& world) {
  if (!Tracing()) return;
  Guarded([&] {
    Trace("%s ColorWorldData : src = %s dst = %s quality = %u, matchColorSeq : 0x%08lx\n", entry,
          TracedCode(world.sourceSpace).c_str(), TracedCode(world.destinationSpace).c_str(),
          world.quality, TracedAddress(world.matchSequence));
  });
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
