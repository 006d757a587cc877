// The built-in CMM as the manager sees it: the entries that a plug-in would export.
//
// Each takes the address of its instance's storage word first. None lets an exception out. Once an
// instance is initialised, any number of threads may match, check and ask for properties with it.
#pragma once

#include "lumivane/cmm.h"

namespace lumivane::cmm {

// `record` is the manager's description of the CMM, which the built-in one has no use for.
CMStatus CMMOpen(void** storage, CMMRefRec* record);
CMStatus CMMClose(void** storage);

// An open instance is initialised once, by one of these three.
CMStatus NCMMInit(void** storage, CMProfileRef source, CMProfileRef destination);
CMStatus CMMConcatInit(void** storage, CMConcatProfileSet* set);
CMStatus NCMMConcatInit(void** storage, NCMConcatProfileSet* set, CMConcatCallBackUPP progress,
                        void* refCon);

CMStatus CMMMatchColors(void** storage, CMColor* colors, uint32_t count);
CMStatus CMMCheckColors(void** storage, CMColor* colors, uint32_t count, uint8_t* result);
CMStatus CMMMatchBitmap(void** storage, const CMBitmap* source, CMBitmapCallBackUPP progress,
                        void* refCon, CMBitmap* destination);
CMStatus CMMCheckBitmap(void** storage, const CMBitmap* source, CMBitmapCallBackUPP progress,
                        void* refCon, CMBitmap* result);
CMStatus CMMMatchFloatBitmap(void** storage, const CMFloatBitmap* source,
                             CMFloatBitmap* destination);

// Stores the property `key` on `world`, the colour world that owns this instance.
CMStatus CMMSetProperties(void** storage, CMColorWorld world, PXStringRef key);

// These three need no initialised instance and leave it as it is.
CMStatus CMMValidateProfile(void** storage, CMProfileRef profile, CMBoolean* valid);
CMStatus CMMNewLinkProfile(void** storage, CMProfileRef* result, const CMProfileLocation* location,
                           CMConcatProfileSet* set);
CMStatus NCMMNewLinkProfile(void** storage, CMProfileRef profile, NCMConcatProfileSet* set,
                            CMConcatCallBackUPP progress, void* refCon);

}  // namespace lumivane::cmm
