/** @file Chromatic adaptation: what a colour seen under one white becomes under another.
 *
 *  A matrix is nine numbers, row by row, and multiplies the column (X, Y, Z). A destination may be
 *  the source. Every call answers 0, or kCMBadParameter for a missing argument, an unknown method,
 *  or a source white that has a component or a cone response of 0.
 */
#ifndef LUMIVANE_ADAPTATION_H
#define LUMIVANE_ADAPTATION_H

#include "lumivane/base.h"
#include "lumivane/pixels.h"

LUMIVANE_BEGIN_DECLS

/** The cone space in which the whites are scaled to each other. */
typedef int32_t CMAdaptationMethod;

enum {
  kCMAdaptByDefault = 0,    /**< The same as von Kries. */
  kCMAdaptByXYZScaling = 1, /**< None: X, Y and Z are scaled as they are. */
  kCMAdaptByVonKries = 2,
  kCMAdaptByBradford = 3
};

/** X, Y and Z of two standard whites. */
LUMIVANE_API extern const float kCMIlluminantD50[3];
LUMIVANE_API extern const float kCMIlluminantD65[3];

/** Makes the matrix that takes `sourceWhite` to `destinationWhite`. */
LUMIVANE_API CMStatus CMGetAdaptationMtx(CMAdaptationMethod method, double matrix[9],
                                         const double sourceWhite[3],
                                         const double destinationWhite[3]);

/** Adapts one colour to D50 and holds its Y to 0..1. `matrix`, unless NULL, receives the matrix
 *  used. After an unknown method `destination` holds the colour as it was. */
LUMIVANE_API CMStatus CMConvertDoubleXYZToD50(const double source[3], const double sourceWhite[3],
                                              double destination[3], CMAdaptationMethod method,
                                              double matrix[9]);

/** Adapts one colour from D50 and holds its Y to 0..1. `toD50` is NULL or the matrix of a profile's
 *  'chad' tag: when it has an inverse, that is used in place of the white and the method. After an
 *  unknown method `destination` holds the colour as it was. */
LUMIVANE_API CMStatus CMConvertDoubleXYZFromD50(const double source[3],
                                                const double destinationWhite[3],
                                                double destination[3], CMAdaptationMethod method,
                                                const double toD50[9]);

/** Multiplies one colour by `matrix`, and holds Y to 0..1 and X and Z to 0..65535/32768. */
LUMIVANE_API CMStatus CMConvertXYZToXYZWithChromaticAdaptationMatrix(const double source[3],
                                                                     double destination[3],
                                                                     const double matrix[9]);

/** Adapts `count` XYZ colours, with the same bounds. 1.0 is 0x8000, in the whites too. The fourth
 *  word of a colour is left alone. */
LUMIVANE_API CMStatus CMConvertXYZToXYZ(const CMColor* source, const uint16_t sourceWhite[3],
                                        CMColor* destination, const uint16_t destinationWhite[3],
                                        CMAdaptationMethod method, uint32_t count);

LUMIVANE_END_DECLS

#endif /* LUMIVANE_ADAPTATION_H */
