/** @file Colour worlds: transforms made from profiles, and the matching of colours and bitmaps.
 *
 *  A world is built by a CMM (cmm.h) and keeps what it needs, so its profiles may be closed at
 *  once. Any number of threads may use one world. A CMColorWorld is a number that the library
 *  hands out, not an address, and is never read as memory. A world argument that is NULL, another
 *  kind of object, a world already disposed of (even when a later world takes its memory) or any
 *  value the library did not hand out counts as missing: the call answers kCMBadParameter, or
 *  NULL, or does nothing. Disposing of a world while another thread is still inside a call on it
 *  is the caller's error: the number guards only the calls made after the disposal has returned.
 *  The calls that make a world or a link try their candidate CMMs in order until one succeeds. When
 *  none does they answer the status of the last that tried, or kCMEntryMissing when none could.
 */
#ifndef LUMIVANE_WORLDS_H
#define LUMIVANE_WORLDS_H

#include "lumivane/base.h"
#include "lumivane/callbacks.h"
#include "lumivane/location.h"
#include "lumivane/objects.h"
#include "lumivane/pixels.h"
#include "lumivane/profile_sets.h"

LUMIVANE_BEGIN_DECLS

/** Two more arguments for the built-in CMM, passed as the `refCon` of a call without a procedure.
 *
 *  NCWConcatColorWorld stores the world's kCMConversion constant in `first` and its kCMChain flags
 *  in `second`. For a world with kCMChainNeedsBlackCurves, CWMatchBitmap reads from `first` the
 *  black-generation and from `second` the undercolour-removal function: each is 0 or a
 *  `PXFunction*`, which the world retains. */
typedef struct CMTaggedRefCon {
  CMFourCC tag; /**< kCMBuiltInCMM. */
  uintptr_t first;
  uintptr_t second;
} CMTaggedRefCon;

/** What kind of work a world of the built-in CMM does. */
enum LUMIVANE_UNSIGNED {
  kCMConversionGeneral = 0,
  kCMConversionNone = 1,       /**< Colours stay as they are. */
  kCMConversionDeviceOnly = 2, /**< One formula between gray or CMYK and RGB. */
};

/** What such a world is made of. At most one of the last three is set. */
enum LUMIVANE_UNSIGNED {
  kCMChainNeedsBlackCurves = 1, /**< It makes CMYK from RGB by formula. */
  kCMChainParametric = 2,       /**< Only matrices and parametric curves (parametric.h). */
  kCMChainSampledCurves = 4,    /**< Only matrices and curves, some of them tables. */
  kCMChainGeneral = 8,
};

/** Makes the world from `source` to `destination`; NULL for one of them is the system profile
 *  (defaults.h): the default display's, else generic RGB, which is not sRGB.
 *
 *  The built-in CMM takes the intent and the kCMFlag bits, black-point compensation and quality
 *  among them, from the source's header as it is now, which CMSetProfileHeader or an image call
 *  (images.h) may have changed; the destination's header gives none of them. The quality, lookup
 *  and gamut-check bits count only in a header that names kCMBuiltInCMM or no CMM, and
 *  ZELPHCMM_QUALITY overrides the quality. For other settings, change the header of a copy of the
 *  source (CMCopyProfile), or give them in an NCMConcatProfileSet.
 *
 *  The candidates are the built-in CMM, then those that the destination and the source name.
 *  The caller disposes of `*world`; it is NULL after a failure.
 *  @return 0; kCMBadParameter for no profile at all, a reference that is not an open profile, or a
 *  link or abstract profile; else the built-in CMM's status, which is kCMOutOfMemory for profiles
 *  that would make it hold more than 512 MiB of tables in all. */
LUMIVANE_API CMStatus NCWNewColorWorld(CMColorWorld* world, CMProfileRef source,
                                       CMProfileRef destination);

/** Makes the world that runs through `set`. A set of one step is completed, on each side that lies
 *  in the connection space, with that space's default profile. The candidates are `set->cmm`, then
 *  the built-in CMM. The caller disposes of `*world`; it is NULL after a failure.
 *
 *  The built-in CMM never calls `progress`. Without one, a `refCon` that is a multiple of 4 and not
 *  NULL must point to a CMTaggedRefCon, or to a uint32_t that gets the kCMConversion constant.
 *  @return 0, kCMBadParameter for an empty set, kCMMissingProfile when an end has no profile. */
LUMIVANE_API CMStatus NCWConcatColorWorld(CMColorWorld* world, NCMConcatProfileSet* set,
                                          CMConcatCallBackUPP progress, void* refCon);

/** Makes the world that runs through `set`. The candidates are the built-in CMM, then the one that
 *  the key profile names. The caller disposes of `*world`; it is NULL after a failure.
 *  @return 0; kCMBadParameter for an empty set, no key profile, an abstract profile at an end, or a
 *  single profile that is no link. */
LUMIVANE_API CMStatus CWConcatColorWorld(CMColorWorld* world, CMConcatProfileSet* set);

/** Gives the caller's reference back, as PXRelease does. NULL, and a world already ended, are
 *  ignored. */
LUMIVANE_API void CWDisposeColorWorld(CMColorWorld world);

/** Makes a device link that does what `set` does, and writes it to `target` unless that is NULL or
 *  of kLocationNone. The candidates are those of NCWConcatColorWorld. The caller closes `*profile`;
 *  it is NULL after a failure.
 *  The built-in CMM samples the link on an even grid of about as many points as the set's finest
 *  table holds, yet at least 17 a side for up to four inputs, and answers kCMMalformedProfile for a
 *  link too large to be opened again (above 50 MiB).
 *  @return 0, kCMBadParameter for an empty set, or the status of making or writing the profile. */
LUMIVANE_API CMStatus NCWNewLinkProfile(CMProfileRef* profile, const CMProfileLocation* target,
                                        NCMConcatProfileSet* set, CMConcatCallBackUPP progress,
                                        void* refCon);

/** The same with the set and the candidates of CWConcatColorWorld; `target` must not be NULL. */
LUMIVANE_API CMStatus CWNewLinkProfile(CMProfileRef* profile, const CMProfileLocation* target,
                                       CMConcatProfileSet* set);

/** The CMMs that serve a world. */
typedef struct CMColorWorldInfo {
  uint32_t cmmCount; /**< 1; the second entry is all 0. */
  struct {
    CMFourCC type;
    uint32_t version;
  } cmms[2];
} CMColorWorldInfo;

/** Says which CMM built `world`. @return 0 or kCMBadParameter. */
LUMIVANE_API CMStatus CMGetCWInfo(CMColorWorld world, CMColorWorldInfo* info);

/** The world's property `key`, or NULL. The CMM is asked for one that the world does not hold yet;
 *  the built-in CMM knows kCMParametricInfoKey. The value is borrowed: it lives until the world
 *  ends or the key is set again. */
LUMIVANE_API PXObjectRef _CWColorWorldGetProperty(CMColorWorld world, PXStringRef key);

/** Stores and retains `value` under `key`; NULL removes the key. PXNullObject() records that there
 *  is no value, so that the CMM is not asked again. */
LUMIVANE_API void _CWColorWorldSetProperty(CMColorWorld world, PXStringRef key, PXObjectRef value);

/** Converts `count` colours in place. @return 0, kCMBadParameter or the CMM's status. */
LUMIVANE_API CMStatus CWMatchColors(CMColorWorld world, CMColor* colors, uint32_t count);

/** Stores a bit for each colour in `(count + 7) / 8` bytes at `result`, the first in the top bit;
 *  it is set when the colour is out of the destination's gamut.
 *  @return 0, kCMBadParameter, kCMNoGamutCheck or another status of the CMM. */
LUMIVANE_API CMStatus CWCheckColors(CMColorWorld world, CMColor* colors, uint32_t count,
                                    uint8_t* result);

/** Converts `source` into `destination`, which has the same width and height and may overlap it.
 *
 *  With a NULL destination the result replaces the source pixels, in a layout of the output space
 *  that fits into them, and on success `*source` describes it. Alpha is carried over when both
 *  layouts have it.
 *
 *  `progress`, unless NULL, is called on the calling thread with what is still to do, and with 0 at
 *  the end. The built-in CMM counts pixels, of a large bitmap only those that this thread converts,
 *  and may not report a job that is a mere copy. The library counts rows when it serves a layout
 *  for the CMM. After a failure or a cancellation the pixels done so far stay written.
 *  @return 0, kCMBadParameter without a world, kCMBadSourceBitmap, kCMBadDestinationBitmap (also:
 *  no layout fits in place), kCMSpaceMismatch, kCMCancelled, kCMOutOfMemory or the CMM's status. */
LUMIVANE_API CMStatus CWMatchBitmap(CMColorWorld world, CMBitmap* source,
                                    CMBitmapCallBackUPP progress, void* refCon,
                                    CMBitmap* destination);

/** Marks the pixels of `source` that are out of gamut. `result` has the source's width and height,
 *  kCMLayoutGamut and a pixel size of 1.
 *  @return as CWMatchBitmap, or kCMNoGamutCheck. */
LUMIVANE_API CMStatus CWCheckBitmap(CMColorWorld world, const CMBitmap* source,
                                    CMBitmapCallBackUPP progress, void* refCon, CMBitmap* result);

/** Formats of a lookup texture. */
enum LUMIVANE_UNSIGNED {
  kCMTextureRGBA8 = 0, /**< The bytes red, green, blue and 255. */
};

/** Samples a world from RGB to RGB into a cube of `gridPoints` texels a side. The input's red
 *  varies fastest, its blue slowest.
 *  @return 0; kCMSpaceMismatch for another world; kCMBadParameter for another format, fewer than 2
 *  grid points, or a cube that does not fit the `dataSize` bytes at `data`. */
LUMIVANE_API CMStatus CWFillLookupTexture(CMColorWorld world, uint32_t gridPoints, uint32_t format,
                                          uint32_t dataSize, void* data);

LUMIVANE_END_DECLS

#endif /* LUMIVANE_WORLDS_H */
