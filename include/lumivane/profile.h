/** @file Opening, making, copying and saving ICC profiles. Their headers and tags are read and
 *  changed through elements.h, their descriptions through descriptions.h.
 *
 *  An open profile is a private copy: edits (elements.h, descriptions.h) reach its location only
 *  through CMUpdateProfile. References may be cloned and closed from any thread; all other calls on
 *  one profile, those that read included, must not overlap.
 *
 *  Unless it says otherwise, a call answers kCMInvalidProfile for a reference that is not an open
 *  profile, kCMBadParameter for a missing argument and kCMOutOfMemory when memory is short, and it
 *  passes on the status of a caller's procedure.
 *
 *  A CMProfileRef is a number that the library hands out, not an address: it is never read as
 *  memory. A reference whose last reference has been closed names no profile from then on, even
 *  when a later profile takes the same memory; it, NULL and any value the library did not hand out
 *  are answered with kCMInvalidProfile (or as the call says for an invalid profile). The calls of
 *  objects.h take the same reference, and treat a closed one as NULL. Closing the last reference
 *  while another thread is still inside a call on the profile is the caller's error: the number
 *  guards only the calls made after the close has returned.
 */
#ifndef LUMIVANE_PROFILE_H
#define LUMIVANE_PROFILE_H

#include "lumivane/base.h"
#include "lumivane/callbacks.h"
#include "lumivane/location.h"
#include "lumivane/objects.h"

LUMIVANE_BEGIN_DECLS

/** Opens the profile at `location`: version 2 or 4, 192 bytes to 50 MiB, with at least one tag.
 *  A file that one of the user's updates left cut short is first put back as it was (see
 *  CMUpdateProfile). The caller closes `*profile`; it is NULL after a failure.
 *  @return 0; kCMBadLocation when nothing is there, as in a buffer of no bytes; kCMInvalidProfile
 *  for an unknown kind of location; kCMCannotOpenFile; kCMMalformedProfile for a bad header or a
 *  tag table that is cut short in memory; kCMAccessRefused for a file, and kCMEndOfData for an
 *  empty file or any other store, that is shorter than the profile. */
LUMIVANE_API CMStatus CMOpenProfile(CMProfileRef* profile, const CMProfileLocation* location);

/** Makes a version-2 profile without tags. `location`, which may be NULL, is where CMUpdateProfile
 *  will write it. The caller closes `*profile`; it is NULL after a failure.
 *  @return 0, kCMFileExists, or as CMOpenProfile for a location that is not usable. */
LUMIVANE_API CMStatus CMNewProfile(CMProfileRef* profile, const CMProfileLocation* location);

/** Copies `source` into a new profile (`target`), to `location`, or both; either may be NULL, and
 *  with neither nothing is done.
 *  The caller closes `*target` whenever it is not NULL, as it is when only the writing failed.
 *  Without `target`, a pointer location must be large enough already, since it cannot be moved.
 *  @return 0, or as CMNewProfile and CMUpdateProfile. */
LUMIVANE_API CMStatus CMCopyProfile(CMProfileRef* target, const CMProfileLocation* location,
                                    CMProfileRef source);

/** Writes a new or changed profile to its location, if it has one, and marks it unchanged.
 *  After a failure the profile still counts as changed, and a file is as it was before.
 *  A profile with tags is written with zeros after them up to 192 bytes, the smallest size that
 *  CMOpenProfile takes; one without tags is written as its 132-byte head, which no one opens. One
 *  above 50 MiB, the largest that CMOpenProfile takes, is not written at all.
 *
 *  A file is written whole beside the old one, which it then replaces, and a new file beside its
 *  name, which it takes only if nothing else has meanwhile (kCMFileExists). A file that the user
 *  may write in a folder that takes no new file is written over instead, its old contents kept
 *  first in a folder of the user's own; should the process die part of the way, the user's next
 *  opening of the file puts them back, and until then others may find it cut short. Without such a
 *  folder, such a file is not written; nor is it while a process that may only read it holds a
 *  record lock on it (kCMCannotOpenFile at once). Two processes that write one file in place take
 *  turns; one waits 10 seconds at most for the other (then kCMCannotOpenFile), and no other lock on
 *  a file keeps an update waiting.
 *
 *  A handle is resized. A pointer block that is too small is replaced by a new one from
 *  PXBlockNew, which the caller owns and finds through NCMGetProfileLocation. The old one is then
 *  disposed if it came from PXBlockNew; any other is left alone, and is taken to be just as large
 *  as the first profile read from it or written to it.
 *  @return 0; kCMFileExists when a file cannot be made and kCMCannotOpenFile when it cannot be
 *  rewritten; kCMEndOfData when the store takes no more; kCMBadLocation for a buffer, which is
 *  never written; kCMMalformedProfile, before anything is written, for a profile above 50 MiB or
 *  whose header's major version is neither 2 nor 4, which opening would refuse; a positive errno
 *  value when a file cannot be given its size. */
LUMIVANE_API CMStatus CMUpdateProfile(CMProfileRef profile);

/** Parts the profile from its location for good, so that updates write nowhere. */
LUMIVANE_API CMStatus CMPreventProfileUpdate(CMProfileRef profile);

/** Gives one reference back; the last one ends the profile, without saving it.
 *  @return 0, or kCMInvalidProfile for a profile already ended or a value that is not a profile. */
LUMIVANE_API CMStatus CMCloseProfile(CMProfileRef profile);

/** Adds a reference, to be given back with CMCloseProfile. */
LUMIVANE_API CMStatus CMCloneProfileRef(CMProfileRef profile);

/** How many references to the profile exist. */
LUMIVANE_API CMStatus CMGetProfileRefCount(CMProfileRef profile, uint32_t* count);

/** Whether the header or a tag has changed since the profile was opened, made or updated. */
LUMIVANE_API CMStatus CMProfileModified(CMProfileRef profile, CMBoolean* modified);

/** The profile's location; kLocationNone when it has none. `*locationSize` is the capacity of
 *  `location` in bytes, and becomes the size that the kind needs; `location` may be NULL to ask for
 *  just that. A path is cut to the capacity instead, and `*locationSize` stays.
 *  @return 0, or kCMBadLocation when the capacity is too small. */
LUMIVANE_API CMStatus NCMGetProfileLocation(CMProfileRef profile, CMProfileLocation* location,
                                            uint32_t* locationSize);

/** NCMGetProfileLocation with a capacity of 72 bytes, enough for a file specification. */
LUMIVANE_API CMStatus CMGetProfileLocation(CMProfileRef profile, CMProfileLocation* location);

/** Streams the profile, as it would be in a file, to `procedure`. `flags` is not used, and
 *  `*preferredCMMNotFound`, which is optional, becomes false.
 *  @return 0; kCMEndOfData when the procedure takes nothing; kCMMalformedProfile, before the
 *  procedure is called, for a profile above 50 MiB, which CMOpenProfile would refuse. */
LUMIVANE_API CMStatus CMFlattenProfile(CMProfileRef profile, uint32_t flags, CMFlattenUPP procedure,
                                       void* refCon, CMBoolean* preferredCMMNotFound);

/** Stores the profile that `procedure` delivers at `target`, replacing what is there. Only its size
 *  field is looked at. A handle or pointer that had to be made or moved is stored in `*target`, and
 *  is the caller's. `*preferredCMMNotFound`, which is optional, becomes false.
 *  @return 0; kCMEndOfData for a stream that ends early or a profile below 132 bytes;
 *  kCMMalformedProfile, with nothing stored, for one above 50 MiB; or as CMUpdateProfile. */
LUMIVANE_API CMStatus NCMUnflattenProfile(CMProfileLocation* target, CMFlattenUPP procedure,
                                          void* refCon, CMBoolean* preferredCMMNotFound);

/** The profile as it would be in a file, in memory from `allocator`; NULL after any failure, and
 *  for a profile above 50 MiB. The caller releases it. */
LUMIVANE_API PXDataRef CMProfileCopyICCData(const PXAllocator* allocator, CMProfileRef profile);

/** The profile's identifier: the MD5 digest of its bytes with the header's flags, intent and
 *  identifier zeroed. An unchanged version-4 profile answers the identifier it stores, if any. */
LUMIVANE_API CMStatus CMGetProfileMD5(CMProfileRef profile, uint8_t digest[16]);

/** What PXTypeOf answers for a profile. */
LUMIVANE_API PXTypeID CMProfileGetTypeID(void);

/** A profile with a zeroed header, no tags and no location, or NULL. The caller closes it. */
LUMIVANE_API CMProfileRef CMProfileCreate(void);

/** The object that was attached to the profile under `key`, borrowed; else NULL. */
LUMIVANE_API PXObjectRef _CMProfileGetProperty(CMProfileRef profile, PXStringRef key);

/** Attaches and retains `value`; NULL removes the key. Properties are neither saved nor copied. */
LUMIVANE_API void _CMProfileSetProperty(CMProfileRef profile, PXStringRef key, PXObjectRef value);

LUMIVANE_END_DECLS

#endif /* LUMIVANE_PROFILE_H */
