/*
 * Implements the entries of a plug-in CMM by passing each call to a hook in one global script.
 * CMMOpen puts an instance into the caller's storage, the other entries check it through
 * InstanceIn, and CMMClose deletes it. Misuse of the storage aborts the process instead of
 * returning a status, so a test cannot overlook it. The script is shared by all instances, and its
 * openInstances tells how many are open.
 */
#include "tests/plugins/scripted_cmm.h"

#include <cstdlib>

extern "C" {
LUMIVANE_API lumivane::test::CMMScript script;
}

namespace {

// On the heap, so that the sanitizers see an instance that is closed twice or never.
struct Instance {
  // The address of the storage it was opened in, which shows up storage that was copied elsewhere.
  void** home;
};

// Aborts on storage that holds no instance, or one that was opened at another address.
Instance* InstanceIn(void** storage) {
  auto* instance = static_cast<Instance*>(*storage);
  if (instance == nullptr || instance->home != storage) std::abort();
  return instance;
}

// Checks the storage even when the hook is empty, so that a call without an open instance never
// passes unnoticed. The hook does not get the storage.
template <class Hook, class... Arguments>
CMStatus Run(void** storage, const Hook& hook, Arguments... arguments) {
  InstanceIn(storage);
  return hook ? hook(arguments...) : kCMSuccess;
}

}  // namespace

extern "C" {

LUMIVANE_API CMStatus CMMOpen(void** storage, CMMRefRec* record) {
  if (*storage != nullptr || record == nullptr) std::abort();
  // Comes before the allocation, so a refused open leaves the storage null and the count
  // unchanged, with nothing to close.
  if (script.openStatus != kCMSuccess) return script.openStatus;
  *storage = new Instance{storage};
  ++script.openInstances;
  return kCMSuccess;
}

LUMIVANE_API CMStatus CMMClose(void** storage) {
  // The storage keeps its old pointer, so it must be set to null before CMMOpen may use it again.
  delete InstanceIn(storage);
  --script.openInstances;
  return kCMSuccess;
}

LUMIVANE_API CMStatus NCMMInit(void** storage, CMProfileRef source, CMProfileRef destination) {
  return Run(storage, script.init, source, destination);
}

LUMIVANE_API CMStatus CMMConcatInit(void** storage, CMConcatProfileSet* set) {
  return Run(storage, script.concatInit, set);
}

LUMIVANE_API CMStatus NCMMConcatInit(void** storage, NCMConcatProfileSet* set,
                                     CMConcatCallBackUPP progress, void* refCon) {
  return Run(storage, script.nConcatInit, set, progress, refCon);
}

// With no hook the colors stay as they were and the call still succeeds.
LUMIVANE_API CMStatus CMMMatchColors(void** storage, CMColor* colors, uint32_t count) {
  return Run(storage, script.matchColors, colors, count);
}

// An empty hook leaves the result bytes unwritten, so a test that reads them needs a hook or has
// to fill them first.
LUMIVANE_API CMStatus CMMCheckColors(void** storage, CMColor* colors, uint32_t count,
                                     uint8_t* result) {
  return Run(storage, script.checkColors, colors, count, result);
}

#ifdef WITH_ALL_ENTRIES

// This entry and those below are exported only when WITH_ALL_ENTRIES is defined. The script has
// their hooks either way, but without the macro nothing here calls them.
LUMIVANE_API CMStatus CMMMatchBitmap(void** storage, const CMBitmap* source,
                                     CMBitmapCallBackUPP progress, void* refCon,
                                     CMBitmap* destination) {
  return Run(storage, script.matchBitmap, source, progress, refCon, destination);
}

LUMIVANE_API CMStatus CMMCheckBitmap(void** storage, const CMBitmap* source,
                                     CMBitmapCallBackUPP progress, void* refCon, CMBitmap* result) {
  return Run(storage, script.checkBitmap, source, progress, refCon, result);
}

LUMIVANE_API CMStatus CMMMatchFloatBitmap(void** storage, const CMFloatBitmap* source,
                                          CMFloatBitmap* destination) {
  return Run(storage, script.matchFloatBitmap, source, destination);
}

LUMIVANE_API CMStatus CMMSetProperties(void** storage, CMColorWorld world, PXStringRef key) {
  return Run(storage, script.setProperties, world, key);
}

// The hook gets a pointer to the reference and has to set it itself; an empty hook reports success
// and leaves it untouched. NCMMNewLinkProfile gets the reference directly.
LUMIVANE_API CMStatus CMMNewLinkProfile(void** storage, CMProfileRef* profile,
                                        const CMProfileLocation* target, CMConcatProfileSet* set) {
  return Run(storage, script.newLinkProfile, profile, target, set);
}

LUMIVANE_API CMStatus NCMMNewLinkProfile(void** storage, CMProfileRef profile,
                                         NCMConcatProfileSet* set, CMConcatCallBackUPP progress,
                                         void* refCon) {
  return Run(storage, script.nNewLinkProfile, profile, set, progress, refCon);
}

// Only the hook can call output, so without one the caller sees success and receives no data. The
// same goes for the next two entries.
LUMIVANE_API CMStatus CMMGetPS2ColorSpace(void** storage, CMProfileRef source, uint32_t flags,
                                          CMFlattenUPP output, void* refCon) {
  return Run(storage, script.getPS2ColorSpace, source, flags, output, refCon);
}

LUMIVANE_API CMStatus CMMGetPS2ColorRenderingIntent(void** storage, CMProfileRef source,
                                                    uint32_t flags, CMFlattenUPP output,
                                                    void* refCon) {
  return Run(storage, script.getPS2ColorRenderingIntent, source, flags, output, refCon);
}

LUMIVANE_API CMStatus CMMGetPS2ColorRendering(void** storage, CMProfileRef source,
                                              CMProfileRef destination, uint32_t flags,
                                              CMFlattenUPP output, void* refCon) {
  return Run(storage, script.getPS2ColorRendering, source, destination, flags, output, refCon);
}

// The size is written by the hook alone.
LUMIVANE_API CMStatus CMMGetPS2ColorRenderingVMSize(void** storage, CMProfileRef source,
                                                    CMProfileRef destination, uint32_t* size) {
  return Run(storage, script.getPS2ColorRenderingVMSize, source, destination, size);
}

#endif

}  // extern "C"
