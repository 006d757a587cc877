/** @file Colour-management modules (CMMs): asking about them, and writing one.
 *
 *  Besides the built-in CMM, kCMBuiltInCMM, there are plug-ins: the bundles in `Lumivane/CMMs` of
 *  the local and the system library folder whose package type is kCMMPackageType. A bundle's
 *  creator code is its CMM type, by which profiles and profile sets name it. Of several bundles of
 *  one type the highest version counts, and none replaces the built-in CMM. The folders are read
 *  once in a process; a bundle's code is loaded when it is first needed and stays loaded.
 */
#ifndef LUMIVANE_CMM_H
#define LUMIVANE_CMM_H

#include "lumivane/base.h"
#include "lumivane/callbacks.h"
#include "lumivane/location.h"
#include "lumivane/objects.h"
#include "lumivane/pixels.h"
#include "lumivane/profile_sets.h"

LUMIVANE_BEGIN_DECLS

enum LUMIVANE_UNSIGNED {
  kCMMPackageType = LUMIVANE_FOURCC('C', 'M', 'M', ' '),
  kCMBuiltInCMMVersion = 0x04308000,
};

/** Describes one CMM. Texts that are too long are cut. */
typedef struct CMMInfo {
  uint32_t recordSize; /**< sizeof(CMMInfo). */
  CMFourCC type;
  CMFourCC manufacturer; /**< 0 for a plug-in. */
  uint32_t version;
  uint8_t name[32];         /**< A length byte, then UTF-8. */
  uint8_t description[256]; /**< The same. */
  uint32_t unicodeNameLength;
  uint16_t unicodeName[32]; /**< UTF-16, not terminated. */
  uint32_t unicodeDescriptionLength;
  uint16_t unicodeDescription[256];
} CMMInfo;

/** Tells `procedure` of every CMM, the built-in one first, and stores in `*count` for how many it
 *  answered 0. Either may be NULL.
 *  @return 0, kCMBadParameter when both are, or what the procedure stopped with. */
LUMIVANE_API CMStatus CMIterateCMMInfo(CMMIterateUPP procedure, uint32_t* count, void* refCon);

/** Asks a CMM whether it can use `profile`. `*preferredCMMNotFound` says whether a candidate was
 *  passed over. Both results may be left out.
 *  @return 0, kCMBadParameter without a profile, or the CMM's status. */
LUMIVANE_API CMStatus CMValidateProfile(CMProfileRef profile, CMBoolean* valid,
                                        CMBoolean* preferredCMMNotFound);

/** Stores kCMBuiltInCMM, which is always the preferred CMM, and false in `*notFound` unless that is
 *  NULL. @return 0 or kCMBadParameter. */
LUMIVANE_API CMStatus CMGetPreferredCMM(CMFourCC* type, CMBoolean* notFound);
/** The same. */
LUMIVANE_API CMStatus CMGetPreferredCMMGlobal(CMFourCC* type, CMBoolean* notFound);
/** Stores false in `*notFound` unless that is NULL. @return kCMNotImplemented. */
LUMIVANE_API CMStatus CMSetPreferredCMMGlobal(CMFourCC type, CMBoolean* notFound);
/** Touches nothing. @return kCMNotImplemented. */
LUMIVANE_API CMStatus CMGetDeviceTrackingByUse(CMFourCC use, CMBoolean* tracking);
/** Touches nothing. @return kCMNotImplemented. */
LUMIVANE_API CMStatus CMSetDeviceTrackingByUse(CMFourCC use, CMBoolean tracking);

/* The entry points of a plug-in.
 *
 * Each is a C function that the bundle's shared object exports under the name of its type without
 * "Entry". Declare it through the type, and the compiler checks the definition:
 *
 *     LUMIVANE_API CMMMatchColorsEntry CMMMatchColors;
 *
 * Only CMMOpen is required. The library opens an instance for every world, link, validation or
 * piece of PostScript, and passes each entry the address of one word, at first NULL, in which the
 * instance keeps its state. A world's instance gets one of the three Init calls; after that its
 * entries may be called from several threads at once. No exception may leave an entry. Arguments
 * are the caller's, unchanged, and so is the status that an entry answers, unless another CMM is
 * tried after it. */

/** The library's record of a CMM; it lives as long as the process. */
typedef struct CMMRefRec CMMRefRec;

/** Begins an instance. After a failure CMMClose is not called. */
typedef CMStatus CMMOpenEntry(void** storage, CMMRefRec* record);
/** Ends an instance, also one whose Init call failed. */
typedef CMStatus CMMCloseEntry(void** storage);

/** Serves NCWNewColorWorld; neither profile is NULL. The profiles are borrowed, here and below. */
typedef CMStatus NCMMInitEntry(void** storage, CMProfileRef source, CMProfileRef destination);
/** Serves CWConcatColorWorld. */
typedef CMStatus CMMConcatInitEntry(void** storage, CMConcatProfileSet* set);
/** Serves NCWConcatColorWorld. */
typedef CMStatus NCMMConcatInitEntry(void** storage, NCMConcatProfileSet* set,
                                     CMConcatCallBackUPP progress, void* refCon);

/** Serves CWMatchColors, and CWMatchBitmap when CMMMatchBitmap does not. */
typedef CMStatus CMMMatchColorsEntry(void** storage, CMColor* colors, uint32_t count);
/** Serves CWCheckColors, and CWCheckBitmap when CMMCheckBitmap does not. */
typedef CMStatus CMMCheckColorsEntry(void** storage, CMColor* colors, uint32_t count,
                                     uint8_t* result);

/** Serves CWMatchBitmap; `destination` is never NULL, but may share the source's pixels. After any
 *  failure but kCMCancelled the library does the whole job through CMMMatchColors, so decline a
 *  bitmap, with kCMUnsupportedLayout, before writing to it. When the two bitmaps overlap and
 *  another failure has changed the source, that failure is final. */
typedef CMStatus CMMMatchBitmapEntry(void** storage, const CMBitmap* source,
                                     CMBitmapCallBackUPP progress, void* refCon,
                                     CMBitmap* destination);
/** Serves CWCheckBitmap. After any failure but kCMCancelled and kCMNoGamutCheck the library does
 *  the whole job through CMMCheckColors. */
typedef CMStatus CMMCheckBitmapEntry(void** storage, const CMBitmap* source,
                                     CMBitmapCallBackUPP progress, void* refCon, CMBitmap* result);
/** Matches float samples with a world. */
typedef CMStatus CMMMatchFloatBitmapEntry(void** storage, const CMFloatBitmap* source,
                                          CMFloatBitmap* destination);

/** Is asked for a property that `world` does not hold, and answers by calling
 *  _CWColorWorldSetProperty on the same thread. Its status is ignored. */
typedef CMStatus CMMSetPropertiesEntry(void** storage, CMColorWorld world, PXStringRef key);

/** Serves CMValidateProfile. */
typedef CMStatus CMMValidateProfileEntry(void** storage, CMProfileRef profile, CMBoolean* valid);

/** Serves CWNewLinkProfile: makes a profile for `target` and hands it over in `*profile`. The
 *  library writes it. After a failure it closes what `*profile` holds. */
typedef CMStatus CMMNewLinkProfileEntry(void** storage, CMProfileRef* profile,
                                        const CMProfileLocation* target, CMConcatProfileSet* set);
/** Serves NCWNewLinkProfile: fills the new `profile`. The library writes it. */
typedef CMStatus NCMMNewLinkProfileEntry(void** storage, CMProfileRef profile,
                                         NCMConcatProfileSet* set, CMConcatCallBackUPP progress,
                                         void* refCon);

/* These four serve the PostScript calls of the same names, for profiles that name the CMM. */
typedef CMStatus CMMGetPS2ColorSpaceEntry(void** storage, CMProfileRef source, uint32_t flags,
                                          CMFlattenUPP output, void* refCon);
typedef CMStatus CMMGetPS2ColorRenderingIntentEntry(void** storage, CMProfileRef source,
                                                    uint32_t flags, CMFlattenUPP output,
                                                    void* refCon);
typedef CMStatus CMMGetPS2ColorRenderingEntry(void** storage, CMProfileRef source,
                                              CMProfileRef destination, uint32_t flags,
                                              CMFlattenUPP output, void* refCon);
typedef CMStatus CMMGetPS2ColorRenderingVMSizeEntry(void** storage, CMProfileRef source,
                                                    CMProfileRef destination, uint32_t* size);

LUMIVANE_END_DECLS

#endif /* LUMIVANE_CMM_H */
