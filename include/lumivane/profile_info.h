/** @file Facts that are worked out from a profile, and the library's version. */
#ifndef LUMIVANE_PROFILE_INFO_H
#define LUMIVANE_PROFILE_INFO_H

#include "lumivane/base.h"

LUMIVANE_BEGIN_DECLS

/** The spaces at both ends of a transform and their channels; each result is optional.
 *  `direction` is a kCMTransform constant (profile_sets.h).
 *  @return 0; kCMInvalidProfile; kCMBadParameter for another direction, or a space other than gray,
 *  RGB, XYZ, Lab, HSV, HLS, CMYK, named colours and three to eight inks. */
LUMIVANE_API CMStatus CMGetProfileTransformInfo(CMProfileRef profile, uint32_t direction,
                                                CMFourCC* sourceSpace, CMFourCC* destinationSpace,
                                                uint32_t* sourceChannels,
                                                uint32_t* destinationChannels);

/** The gamma and the entries of the red, green and blue tone curves, read in that order. A gamma
 *  is to be read as unsigned; that of a sampled curve is estimated from the area under it. A count
 *  is the capacity of its table, and becomes the number of entries that the curve has. All are
 *  optional, but a table needs its count.
 *  @return 0; kCMBadParameter; kCMTagNotFound; kCMMalformedProfile for a tag that is not of type
 *  'curv'; kCMInvalidProfile, also for a curve that is cut short or has no area. */
LUMIVANE_API CMStatus CMGetProfileGamma(CMProfileRef profile, CMFixed* redGamma, uint16_t* redCount,
                                        uint16_t* redTable, CMFixed* greenGamma,
                                        uint16_t* greenCount, uint16_t* greenTable,
                                        CMFixed* blueGamma, uint16_t* blueCount,
                                        uint16_t* blueTable);

enum LUMIVANE_UNSIGNED { kCMLumivaneVersion = 0x446 };

/** The kCMLumivaneVersion of the library that is loaded. @return 0, or kCMBadParameter. */
LUMIVANE_API CMStatus CMGetLumivaneVersion(uint32_t* version);

LUMIVANE_END_DECLS

#endif /* LUMIVANE_PROFILE_INFO_H */
