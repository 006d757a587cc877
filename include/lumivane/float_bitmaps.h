/** @file Converting and matching float bitmaps (see CMFloatBitmap in pixels.h).
 *
 *  A record is valid when its version is 0, it has at least one pixel, the strides that it needs
 *  are not 0, its space is one that CMFloatBitmapMakeChunky knows, only RGB and gray have alpha,
 *  each plane in use is there and aligned for floats, and the samples of each plane, from its first
 *  to the farthest that the strides reach, lie between address 0 and the highest address.
 *
 *  Every call that takes two records answers, in this order: kCMBadSourceBitmap for an invalid
 *  source, kCMBadDestinationBitmap for an invalid destination, kCMBadSourceBitmap when the widths
 *  differ and kCMBadDestinationBitmap when the heights do. The two may be the same record. Values
 *  out of range are clipped without notice.
 */
#ifndef LUMIVANE_FLOAT_BITMAPS_H
#define LUMIVANE_FLOAT_BITMAPS_H

#include "lumivane/adaptation.h"
#include "lumivane/base.h"
#include "lumivane/pixels.h"

LUMIVANE_BEGIN_DECLS

/** Describes `buffer` as interleaved pixels without alpha or padding. `space` is gray, RGB, CMY,
 *  CMYK, HSV, HLS, Lab, Luv, XYZ, Yxy, or one of three to eight colours or channels; for any other,
 *  and for a row of more samples than a row stride can count (2^31 - 1), the record is all zero,
 *  and so invalid. */
LUMIVANE_API CMFloatBitmap CMFloatBitmapMakeChunky(float* buffer, uint32_t height, uint32_t width,
                                                   CMFourCC space);

/** Converts among RGB, HSV and HLS, or from RGB to gray. Equal spaces, gray too, are copied.
 *  @return 0; kCMBadSourceBitmap or kCMBadDestinationBitmap for a record with any flag or of
 *  another space; kCMSpaceMismatch for another pair of these four spaces. */
LUMIVANE_API CMStatus CMConvertRGBFloatBitmap(const CMFloatBitmap* source,
                                              CMFloatBitmap* destination);

/** Converts among XYZ, Lab, Luv and Yxy; Lab and Luv are relative to D50. When both whites are
 *  given and differ, and `method` is known, the colours are adapted on the way, as by
 *  CMConvertXYZToXYZWithChromaticAdaptationMatrix.
 *  @return 0; kCMBadSourceBitmap or kCMBadDestinationBitmap for another space; kCMBadParameter for
 *  a source white that cannot be adapted from. */
LUMIVANE_API CMStatus CMConvertXYZFloatBitmap(const CMFloatBitmap* source,
                                              const float sourceWhite[3],
                                              CMFloatBitmap* destination,
                                              const float destinationWhite[3],
                                              CMAdaptationMethod method);

/** Matches a float bitmap through `world`. Alpha is copied when both records have it, and
 *  premultiplied colours are matched as such. When only the destination has alpha, that is not
 *  written, and premultiplied results are scaled by what it holds.
 *
 *  A job that the world's CMM does not take is done through CWMatchColors, with the precision of a
 *  CMColor; 16-bit device values within 0.01 of 0 or 1 then become exactly that. The built-in CMM
 *  leaves every world with an end in XYZ or Lab to that path. There XYZ 1.0 is 0x8000, and Lab is
 *  coded as the table of the profile at that end codes it (see CMLabColor): from an 'mft2' table
 *  L* 100 is 0xFF00 and a* and b* are 0x8000 + 256 * value, as in the generic Lab profile; from
 *  the other kinds L* 100 is 0xFFFF and a* and b* are 0x8080 + 257 * value.
 *  @return 0; kCMBadParameter without a world; kCMBadSourceBitmap or kCMBadDestinationBitmap for a
 *  space that is not the world's; kCMOutOfMemory; or the status of CWMatchColors. */
LUMIVANE_API CMStatus CMMatchFloatBitmap(CMColorWorld world, const CMFloatBitmap* source,
                                         CMFloatBitmap* destination);

LUMIVANE_END_DECLS

#endif /* LUMIVANE_FLOAT_BITMAPS_H */
