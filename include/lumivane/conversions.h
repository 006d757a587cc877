/** @file Converting 16-bit colours from one space to another by formula.
 *
 *  The arithmetic is integer, so results are the same on every host. The destination may be the
 *  source; words of a CMColor that its space does not use are left alone.
 *
 *  | Space    | Encoding                                                          |
 *  |----------|-------------------------------------------------------------------|
 *  | XYZ      | on the scale of the white; where there is none, 1.0 is 0x8000     |
 *  | Lab, Luv | L* 100 is 0xFF00; the others are value * 256 + 0x8000, to 0xFF00  |
 *  | Yxy      | Y 1.0 is 65535; x and y 1.0 is 65536                              |
 *  | HSV, HLS | a whole turn of hue is 65536; the others run to 65535             |
 *
 *  Every call answers 0; kCMComponentClipped when all colours were converted but some component had
 *  to be held to its range; or kCMBadParameter, with nothing written, for a missing argument or a
 *  white that the call cannot use.
 */
#ifndef LUMIVANE_CONVERSIONS_H
#define LUMIVANE_CONVERSIONS_H

#include "lumivane/base.h"
#include "lumivane/pixels.h"

LUMIVANE_BEGIN_DECLS

/** XYZ to Lab. No component of `white` may be 0. */
LUMIVANE_API CMStatus CMConvertXYZToLab(const CMColor* source, const uint16_t white[3],
                                        CMColor* destination, uint32_t count);
/** Lab to XYZ. A negative result becomes 0 without notice. */
LUMIVANE_API CMStatus CMConvertLabToXYZ(const CMColor* source, const uint16_t white[3],
                                        CMColor* destination, uint32_t count);

/** XYZ to Luv; all three words of black are 0. The Y of `white` must not be 0. */
LUMIVANE_API CMStatus CMConvertXYZToLuv(const CMColor* source, const uint16_t white[3],
                                        CMColor* destination, uint32_t count);
/** Luv to XYZ. `white` must not be black. */
LUMIVANE_API CMStatus CMConvertLuvToXYZ(const CMColor* source, const uint16_t white[3],
                                        CMColor* destination, uint32_t count);

/** XYZ to Yxy; all three words of black are 0. A Y of 1.0 or more counts as clipped. */
LUMIVANE_API CMStatus CMConvertXYZToYxy(const CMColor* source, CMColor* destination,
                                        uint32_t count);
/** Yxy to XYZ. With y = 0, X and Z are 0, and count as clipped unless the colour is black. */
LUMIVANE_API CMStatus CMConvertYxyToXYZ(const CMColor* source, CMColor* destination,
                                        uint32_t count);

/** Packed 16-bit XYZ to fixed-point XYZ. In place, the array must have room for the results. */
LUMIVANE_API CMStatus CMConvertXYZToFixedXYZ(const uint16_t source[][3], CMFixed destination[][3],
                                             uint32_t count);
/** The reverse. A value of 2.0 or more, or a negative one, is clipped to 65535. */
LUMIVANE_API CMStatus CMConvertFixedXYZToXYZ(const CMFixed source[][3], uint16_t destination[][3],
                                             uint32_t count);

/** RGB to gray, weighted 77 : 151 : 28. */
LUMIVANE_API CMStatus CMConvertRGBToGray(const CMColor* source, CMColor* destination,
                                         uint32_t count);
/** RGB to HSV. A gray has hue 0. */
LUMIVANE_API CMStatus CMConvertRGBToHSV(const CMColor* source, CMColor* destination,
                                        uint32_t count);
/** HSV to RGB. */
LUMIVANE_API CMStatus CMConvertHSVToRGB(const CMColor* source, CMColor* destination,
                                        uint32_t count);
/** RGB to HLS. A gray has hue 0. */
LUMIVANE_API CMStatus CMConvertRGBToHLS(const CMColor* source, CMColor* destination,
                                        uint32_t count);
/** HLS to RGB. */
LUMIVANE_API CMStatus CMConvertHLSToRGB(const CMColor* source, CMColor* destination,
                                        uint32_t count);

LUMIVANE_END_DECLS

#endif /* LUMIVANE_CONVERSIONS_H */
