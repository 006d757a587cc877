// A plug-in CMM whose entries do what a test tells them to.
#pragma once

#include <atomic>
#include <functional>

#include "lumivane/cmm.h"

namespace lumivane::test {

template <class Entry>
struct HookFor;

template <class... Arguments>
struct HookFor<CMStatus(void**, Arguments...)> {
  using Type = std::function<CMStatus(Arguments...)>;
};

// Gets an entry's arguments after the storage. Left empty, the entry does nothing and succeeds.
template <class Entry>
using Hook = typename HookFor<Entry>::Type;

struct CMMScript {
  std::atomic<int> openInstances = 0;
  CMStatus openStatus = kCMSuccess;

  Hook<NCMMInitEntry> init;
  Hook<CMMConcatInitEntry> concatInit;
  Hook<NCMMConcatInitEntry> nConcatInit;
  Hook<CMMMatchColorsEntry> matchColors;
  Hook<CMMCheckColorsEntry> checkColors;

  // Only with CMMEntries::kAll.
  Hook<CMMMatchBitmapEntry> matchBitmap;
  Hook<CMMCheckBitmapEntry> checkBitmap;
  Hook<CMMMatchFloatBitmapEntry> matchFloatBitmap;
  Hook<CMMSetPropertiesEntry> setProperties;
  Hook<CMMNewLinkProfileEntry> newLinkProfile;
  Hook<NCMMNewLinkProfileEntry> nNewLinkProfile;
  Hook<CMMGetPS2ColorSpaceEntry> getPS2ColorSpace;
  Hook<CMMGetPS2ColorRenderingIntentEntry> getPS2ColorRenderingIntent;
  Hook<CMMGetPS2ColorRenderingEntry> getPS2ColorRendering;
  Hook<CMMGetPS2ColorRenderingVMSizeEntry> getPS2ColorRenderingVMSize;
};

}  // namespace lumivane::test
