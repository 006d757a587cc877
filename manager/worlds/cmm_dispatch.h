// Opening a CMM and calling its entry points.
#pragma once

#include <memory>

#include "lumivane/cmm.h"

namespace lumivane {

enum class CMMSelector : uint16_t {
  kOpen,
  kClose,
  kGetCMMInfo,  // reserved: never called
  kInit,
  kMatchColors,
  kCheckColors,
  kValidateProfile,
  kMatchBitmap,
  kCheckBitmap,
  kConcatInit,
  kNewLinkProfile,
  kNConcatInit,
  kNNewLinkProfile,
  kGetPS2ColorSpace,
  kGetPS2ColorRenderingIntent,
  kGetPS2ColorRendering,
  kGetPS2ColorRenderingVMSize,
  kSetProperties,
  kMatchFloatBitmap,
};
inline constexpr size_t kCMMSelectorCount = static_cast<size_t>(CMMSelector::kMatchFloatBitmap) + 1;

struct CMMInstance {
  CMMRefRec* record = nullptr;
  void* storage = nullptr;  // the CMM's own
};
using CMMInstanceRef = CMMInstance*;

// Ends the instance, even when the CMM has no entry for that. Null gives success.
CMStatus CloseCMM(CMMInstanceRef instance);

struct CMMCloser {
  void operator()(CMMInstanceRef instance) const { CloseCMM(instance); }
};
using OwnedCMM = std::unique_ptr<CMMInstance, CMMCloser>;

// Type 0 is the built-in CMM. Null when there is no such CMM, or it does not load or open; lack of
// memory is thrown, so that it is not taken for a missing CMM.
OwnedCMM FindAndOpenCMM(CMFourCC type);

// Null when the CMM lacks the entry.
void* GetCMMFunction(CMMInstanceRef instance, CMMSelector selector);
bool CMMFunctionImplemented(CMMInstanceRef instance, CMMSelector selector);

CMFourCC GetCMMType(CMMInstanceRef instance);
uint32_t GetCMMVersion(CMMInstanceRef instance);

// Is called like the entry, with an instance in place of the storage. Answers kCMBadParameter
// without an instance, kCMEntryMissing without the entry, else the entry's status.
template <CMMSelector kSelector, class Entry>
struct CMMCall;

template <CMMSelector kSelector, class... Arguments>
struct CMMCall<kSelector, CMStatus(void**, Arguments...)> {
  CMStatus operator()(CMMInstanceRef instance, Arguments... arguments) const {
    if (instance == nullptr) return kCMBadParameter;
    auto* entry =
        reinterpret_cast<CMStatus (*)(void**, Arguments...)>(GetCMMFunction(instance, kSelector));
    return entry != nullptr ? entry(&instance->storage, arguments...) : kCMEntryMissing;
  }
};

inline constexpr CMMCall<CMMSelector::kInit, NCMMInitEntry> CallNCMMInit;
inline constexpr CMMCall<CMMSelector::kMatchColors, CMMMatchColorsEntry> CallCMMMatchColors;
inline constexpr CMMCall<CMMSelector::kCheckColors, CMMCheckColorsEntry> CallCMMCheckColors;
inline constexpr CMMCall<CMMSelector::kValidateProfile, CMMValidateProfileEntry>
    CallCMMValidateProfile;
inline constexpr CMMCall<CMMSelector::kMatchBitmap, CMMMatchBitmapEntry> CallCMMMatchBitmap;
inline constexpr CMMCall<CMMSelector::kCheckBitmap, CMMCheckBitmapEntry> CallCMMCheckBitmap;
inline constexpr CMMCall<CMMSelector::kConcatInit, CMMConcatInitEntry> CallCMMConcatInit;
inline constexpr CMMCall<CMMSelector::kNewLinkProfile, CMMNewLinkProfileEntry>
    CallCMMNewLinkProfile;
inline constexpr CMMCall<CMMSelector::kNConcatInit, NCMMConcatInitEntry> CallNCMMConcatInit;
inline constexpr CMMCall<CMMSelector::kNNewLinkProfile, NCMMNewLinkProfileEntry>
    CallNCMMNewLinkProfile;
inline constexpr CMMCall<CMMSelector::kGetPS2ColorSpace, CMMGetPS2ColorSpaceEntry>
    CallCMMGetPS2ColorSpace;
inline constexpr CMMCall<CMMSelector::kGetPS2ColorRenderingIntent,
                         CMMGetPS2ColorRenderingIntentEntry>
    CallCMMGetPS2ColorRenderingIntent;
inline constexpr CMMCall<CMMSelector::kGetPS2ColorRendering, CMMGetPS2ColorRenderingEntry>
    CallCMMGetPS2ColorRendering;
inline constexpr CMMCall<CMMSelector::kGetPS2ColorRenderingVMSize,
                         CMMGetPS2ColorRenderingVMSizeEntry>
    CallCMMGetPS2ColorRenderingVMSize;
inline constexpr CMMCall<CMMSelector::kSetProperties, CMMSetPropertiesEntry> CallCMMSetProperties;
inline constexpr CMMCall<CMMSelector::kMatchFloatBitmap, CMMMatchFloatBitmapEntry>
    CallCMMMatchFloatBitmap;

}  // namespace lumivane
