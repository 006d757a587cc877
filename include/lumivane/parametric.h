/** @file A colour world's description of itself, for callers that convert colours elsewhere. */
#ifndef LUMIVANE_PARAMETRIC_H
#define LUMIVANE_PARAMETRIC_H

#include "lumivane/base.h"

/** The colour-world property: a dictionary with the two keys below. */
#define kCMParametricInfoKey "CMMParametricInfo"
/** A number: how many records there are. */
#define kCMTransformCountKey "CMMTransformCount"
/** Data: the records, in the order in which they apply. */
#define kCMTransformDataKey "CMMTransformData"

/** Kinds of record besides 0 to 4, which are the function types of an ICC parametric curve. */
#define kCMParametricMatrix LUMIVANE_FOURCC('m', 't', 'r', 'x')
#define kCMParametricNone UINT32_C(0xFFFFFFFF)

typedef struct CMParametricCurve {
  uint32_t channel;
  float gamma, a, b, c, d, e, f;
} CMParametricCurve;

/** One step of a world. Values that its kind does not use are 0. */
typedef struct PXColorTransformParametricConversion {
  uint32_t kind;
  union {
    float matrix[3][4]; /**< Rows of three coefficients and an offset. */
    CMParametricCurve curve;
  } values;
} PXColorTransformParametricConversion;

#endif /* LUMIVANE_PARAMETRIC_H */
