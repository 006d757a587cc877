/** @file The list of colours in a named-colour profile.
 *
 *  Indices count from 1. A name is a length byte followed by its characters. Every call answers
 *  kCMBadParameter for a missing argument or index 0, kCMInvalidProfile for a profile of another
 *  class or a tag of another type, and kCMTagNotFound without the 'ncl2' tag. Those that read a
 *  colour answer kCMInvalidProfile unless the list has 0, 3 or 4 device channels, and
 *  kCMNamedColorNotFound; for a colour that the tag counts but does not hold, kCMIndexOutOfRange,
 *  or kCMMalformedProfile when it holds a part of it.
 */
#ifndef LUMIVANE_NAMED_COLORS_H
#define LUMIVANE_NAMED_COLORS_H

#include "lumivane/base.h"
#include "lumivane/pixels.h"

LUMIVANE_BEGIN_DECLS

/** What the colours have in common. Each result is optional; the numbers are 0 after a failure. */
LUMIVANE_API CMStatus CMGetNamedColorInfo(CMProfileRef profile, uint32_t* deviceChannels,
                                          CMFourCC* deviceColorSpace, CMFourCC* PCSColorSpace,
                                          uint32_t* count, uint8_t prefix[256],
                                          uint8_t suffix[256]);

/** A colour's name, without prefix and suffix. */
LUMIVANE_API CMStatus CMGetNamedColorName(CMProfileRef profile, uint32_t index, uint8_t name[256]);

/** The first colour whose name is the first 31 characters of `name`. */
LUMIVANE_API CMStatus CMGetNamedColorIndex(CMProfileRef profile, const uint8_t name[256],
                                           uint32_t* index);

/** A colour's device and connection-space values. Each is optional, and zero after a failure. */
LUMIVANE_API CMStatus CMGetIndNamedColorValue(CMProfileRef profile, uint32_t index,
                                              CMColor* deviceColor, CMColor* PCSColor);

/** CMGetNamedColorIndex, then CMGetIndNamedColorValue. */
LUMIVANE_API CMStatus CMGetNamedColorValue(CMProfileRef profile, const uint8_t name[256],
                                           CMColor* deviceColor, CMColor* PCSColor);

LUMIVANE_END_DECLS

#endif /* LUMIVANE_NAMED_COLORS_H */
