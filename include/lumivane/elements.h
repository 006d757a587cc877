/** @file A profile's header and its tags, which this interface calls elements.
 *
 *  Tag data is handed over as it is stored, big-endian. Indices count from 1, in the order of the
 *  tag table. Besides the statuses that profile.h names for every call, these answer
 *  kCMBadParameter for a signature of 0, kCMTagNotFound, and kCMIndexOutOfRange for an index that
 *  no tag has.
 *
 *  A damaged profile may list a tag that lies outside its data. Asking for that tag's size gives
 *  kCMIndexOutOfRange, and reading outside the data gives kCMAccessRefused. Once the profile's tags
 *  have been edited, it cannot be measured or saved (kCMInvalidProfile) until that tag is replaced
 *  or removed.
 */
#ifndef LUMIVANE_ELEMENTS_H
#define LUMIVANE_ELEMENTS_H

#include "lumivane/base.h"
#include "lumivane/icc.h"

LUMIVANE_BEGIN_DECLS

/** The header, with its size up to date. The identifier is up to date too from version 4 on, and
 *  zero before. */
LUMIVANE_API CMStatus CMGetProfileHeader(CMProfileRef profile, icHeader* header);

/** Replaces the header, all but its size and magic. */
LUMIVANE_API CMStatus CMSetProfileHeader(CMProfileRef profile, const icHeader* header);

/** Whether the profile has the tag; a missing tag is no failure. `found` may be NULL. */
LUMIVANE_API CMStatus CMProfileElementExists(CMProfileRef profile, icTagSignature tag,
                                             CMBoolean* found);

/** The number of tags. */
LUMIVANE_API CMStatus CMCountProfileElements(CMProfileRef profile, uint32_t* count);

/** A tag's signature and size, and whether another tag has the same data. Each may be NULL. */
LUMIVANE_API CMStatus CMGetIndProfileElementInfo(CMProfileRef profile, uint32_t index,
                                                 icTagSignature* tag, uint32_t* size,
                                                 CMBoolean* shared);

/** Copies up to `*size` bytes of the tag to `data`, and leaves their number in `*size`. When `size`
 *  is NULL the whole tag is copied; when `data` is NULL, `*size` becomes the tag's size. With
 *  neither, the call only says whether the tag is there. */
LUMIVANE_API CMStatus CMGetProfileElement(CMProfileRef profile, icTagSignature tag, uint32_t* size,
                                          void* data);

/** CMGetProfileElement from `offset` on. When `data` is NULL, `*size` is still the whole tag's.
 *  @return 0, or kCMIndexOutOfRange for an offset at or past the tag's end. */
LUMIVANE_API CMStatus CMGetPartialProfileElement(CMProfileRef profile, icTagSignature tag,
                                                 uint32_t offset, uint32_t* size, void* data);

/** CMGetProfileElement by index. */
LUMIVANE_API CMStatus CMGetIndProfileElement(CMProfileRef profile, uint32_t index, uint32_t* size,
                                             void* data);

/** Adds the tag or replaces its data; tags that shared the old data keep it.
 *  @return 0, or kCMBadParameter when `size` is 0. After a failure the tags are as before. */
LUMIVANE_API CMStatus CMSetProfileElement(CMProfileRef profile, icTagSignature tag, uint32_t size,
                                          const void* data);

/** Writes `size` bytes at `offset` of the tag, which is added or grown as needed; bytes that were
 *  never written are zero. A tag that the call added stays after a failure, empty.
 *  @return 0; kCMBadParameter when `size` is 0; kCMOutOfMemory, also for a tag that would end
 *  beyond 32 bits. */
LUMIVANE_API CMStatus CMSetPartialProfileElement(CMProfileRef profile, icTagSignature tag,
                                                 uint32_t offset, uint32_t size, const void* data);

/** CMSetProfileElement by index. */
LUMIVANE_API CMStatus CMSetIndProfileElement(CMProfileRef profile, uint32_t index, uint32_t size,
                                             const void* data);

/** Cuts the tag to `size` bytes, or adds or grows it with zeros.
 *  @return 0, or kCMBadParameter when `size` is 0. */
LUMIVANE_API CMStatus CMSetProfileElementSize(CMProfileRef profile, icTagSignature tag,
                                              uint32_t size);

/** Makes `newTag` share the data of `existingTag`, until either is written. */
LUMIVANE_API CMStatus CMSetProfileElementReference(CMProfileRef profile, icTagSignature existingTag,
                                                   icTagSignature newTag);

/** Removes the tag; the ones after it move down one index. */
LUMIVANE_API CMStatus CMRemoveProfileElement(CMProfileRef profile, icTagSignature tag);

LUMIVANE_END_DECLS

#endif /* LUMIVANE_ELEMENTS_H */
