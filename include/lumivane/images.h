/** @file Image files: their embedded profiles, and matching them from file to file.
 *
 *  The library knows no image format. Plug-ins do: bundles (bundles.h) in Lumivane/Scripting of any
 *  library folder, which are looked for once in the life of a process. Files are named by
 *  specification (files.h). Every call answers kCMBadParameter for a missing argument,
 *  kCMNoImagePlugin when no plug-in handles the image or has the entry point needed, and passes on
 *  the plug-in's status.
 *
 *  The calls that write take a `destination`: a file; a folder, in which the file gets the image's
 *  name; or NULL or an empty name for the image itself. One that exists is only written if
 *  `replace` is true, and else gives kCMFileExists; it keeps its permissions and the aliases that
 *  lead to it. After a failure the destination is as it was, and no file is left behind.
 *
 *  A device profile is one of the input, display, output or colour-space class.
 *
 *  The calls that write an image with profiles change the headers of the caller's own profile
 *  objects, as each says below, before the plug-in writes, and the changes stay, also when the call
 *  then fails. A world that NCWNewColorWorld makes later from the same reference takes that intent
 *  and quality, and CMUpdateProfile saves them. To keep them apart, pass a copy (CMCopyProfile).
 */
#ifndef LUMIVANE_IMAGES_H
#define LUMIVANE_IMAGES_H

#include "lumivane/base.h"
#include "lumivane/icc.h"
#include "lumivane/location.h"

LUMIVANE_BEGIN_DECLS

/** As a quality or an intent: the one that the source or link profile's header has. */
#define kCMKeepQuality UINT32_C(0xFFFFFFFF)
#define kCMKeepIntent UINT32_C(0xFFFFFFFF)

/** Answers 0 when a plug-in handles `image`. */
LUMIVANE_API CMStatus CMValidImage(const FSSpec* image);

/** The colour space of the image's pixels, a kCMSpace constant. */
LUMIVANE_API CMStatus CMGetImageSpace(const FSSpec* image, CMFourCC* space);

/** How many profiles are embedded in the image. */
LUMIVANE_API CMStatus CMCountImageProfiles(const FSSpec* image, uint32_t* count);

/** Opens the embedded profile at `index`, counted from 1. The caller closes `*profile`; it is NULL
 *  after a failure. */
LUMIVANE_API CMStatus CMGetIndImageProfile(const FSSpec* image, uint32_t index,
                                           CMProfileRef* profile);

/** Writes the image with `profile` in place of the one embedded at `index`, counted from 1. The
 *  library leaves the profile's header as it is. */
LUMIVANE_API CMStatus CMSetIndImageProfile(const FSSpec* image, const FSSpec* destination,
                                           CMBoolean replace, uint32_t index, CMProfileRef profile);

/** Writes the image with `profile` embedded, after setting kCMFlagEmbedded in its header.
 *  @return 0, or kCMUnsuitableEmbedProfile unless it is a device profile of the image's space. */
LUMIVANE_API CMStatus CMEmbedImage(const FSSpec* image, const FSSpec* destination,
                                   CMBoolean replace, CMProfileRef profile);

/** Writes the image without embedded profiles. */
LUMIVANE_API CMStatus CMUnembedImage(const FSSpec* image, const FSSpec* destination,
                                     CMBoolean replace);

/** Writes the image matched from `source` to `target`. The source's header gets `quality`, a
 *  kCMQuality constant, unless it is kCMKeepQuality, and `intent`, unless it is kCMKeepIntent; the
 *  target's gets kCMFlagEmbedded. With a NULL source the plug-in is given the default profile of
 *  the image's space (defaults.h), which for RGB is generic RGB, not sRGB, unless another has been
 *  chosen, and may prefer an embedded one, as the TIFF plug-in does.
 *  @return 0; kCMUnsuitableSourceProfile unless the source is a device profile of the image's
 *  space; kCMUnsuitableDestinationProfile unless the target is one of a space that the plug-in can
 *  write. */
LUMIVANE_API CMStatus CMMatchImage(const FSSpec* image, const FSSpec* destination,
                                   CMBoolean replace, uint32_t quality, CMProfileRef source,
                                   icRenderingIntent intent, CMProfileRef target);

/** Writes the image as it would look on the device of `target`, in the space of `proof`, the device
 *  that shows it. The source is treated as by CMMatchImage, and so is `proof` as its target: the
 *  proof's header gets kCMFlagEmbedded. `target` is neither examined nor written.
 *  @return 0, kCMUnsuitableSourceProfile or kCMUnsuitableProofProfile. */
LUMIVANE_API CMStatus CMProofImage(const FSSpec* image, const FSSpec* destination,
                                   CMBoolean replace, uint32_t quality, CMProfileRef source,
                                   icRenderingIntent intent, CMProfileRef target,
                                   CMProfileRef proof);

/** Writes the image converted by `link`, whose header gets `quality` and `intent`, as in
 *  CMMatchImage, and kCMFlagEmbedded.
 *  @return 0, or kCMUnsuitableLinkProfile unless it is a device link from the image's space to one
 *  that the plug-in can write. */
LUMIVANE_API CMStatus CMLinkImage(const FSSpec* image, const FSSpec* destination, CMBoolean replace,
                                  uint32_t quality, CMProfileRef link, icRenderingIntent intent);

/* A plug-in's entry points. Each is exported under the name in its comment; any may be missing.
 * They may be called from several threads at once. `output` exists and is empty, and is never the
 * image itself; after a failure the library removes it. `reserved` is NULL. Profiles are borrowed.
 */

/** "ValidateImage": 0 to handle the image, kCMNoImagePlugin to leave it to other plug-ins. Any
 *  other status fails the call, even if another plug-in then accepts the image. */
typedef CMStatus CMValidateImageEntry(const FSSpec* image);

/** "GetImageSpace": as CMGetImageSpace. */
typedef CMStatus CMGetImageSpaceEntry(const FSSpec* image, CMFourCC* space);

/** "ValidateSpace": 0 when the image can be written in `*space`. */
typedef CMStatus CMValidateSpaceEntry(const FSSpec* image, CMFourCC* space);

/** "MatchImage": the profiles are (source, target, NULL), (source, target, proof) or (link, NULL,
 *  NULL). `defaultSource` is 1 when the caller named no source, else 0. */
typedef CMStatus CMMatchImageEntry(const FSSpec* image, const FSSpec* output, uint32_t quality,
                                   icRenderingIntent intent, CMProfileRef first,
                                   CMProfileRef second, CMProfileRef third, uint32_t defaultSource);

/** "UnembedImage": as CMUnembedImage. */
typedef CMStatus CMUnembedImageEntry(const FSSpec* image, const FSSpec* output);

/** "CountImageProfiles": as CMCountImageProfiles. */
typedef CMStatus CMCountImageProfilesEntry(const FSSpec* image, uint32_t* count);

/** "GetIndImageProfile": as CMGetIndImageProfile. */
typedef CMStatus CMGetIndImageProfileEntry(const FSSpec* image, uint32_t index,
                                           CMProfileRef* profile);

/** "SetIndImageProfile": as CMSetIndImageProfile. The library has not examined the profile. */
typedef CMStatus CMSetIndImageProfileEntry(const FSSpec* image, const FSSpec* output,
                                           uint32_t index, CMProfileRef profile, void* reserved);

/** "EmbedImage": as CMEmbedImage. */
typedef CMStatus CMEmbedImageEntry(const FSSpec* image, const FSSpec* output, CMProfileRef profile,
                                   void* reserved);

LUMIVANE_END_DECLS

#endif /* LUMIVANE_IMAGES_H */
