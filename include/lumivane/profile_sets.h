/** @file The sequences of profiles that colour worlds and device links are made from. */
#ifndef LUMIVANE_PROFILE_SETS_H
#define LUMIVANE_PROFILE_SETS_H

#include "lumivane/base.h"
#include "lumivane/icc.h"

/** Which of a profile's transforms a step uses. PCS is the profile connection space.
 *
 *  A link and an abstract profile have one transform, which is used whatever the tag says. The
 *  device side of a named-colour profile at an end of the set is the index of a colour. */
enum LUMIVANE_UNSIGNED {
  kCMTransformDeviceToPCS = 1,
  kCMTransformPCSToDevice = 2,
  kCMTransformPCSToPCS = 3, /**< To the device and back, as for a proof. */
};

/** As a step's intent: the one in the profile's header. */
#define kCMIntentFromProfile UINT32_C(0xFFFFFFFF)

/** One step of a sequence. */
typedef struct ConcatProfileSpec {
  icRenderingIntent renderingIntent;
  uint32_t transformTag; /**< A kCMTransform constant. */
  CMProfileRef profile;
} ConcatProfileSpec;

/** A sequence with an intent and a direction for each step.
 *
 *  In the built-in CMM every step matches with the intent it names; kCMIntentFromProfile stands for
 *  the one in its profile's header, and any other number above 3 for perceptual. Black-point
 *  compensation is on only where both `flags` and `flagsMask` have it, whatever the headers say,
 *  and then between the first two steps alone.
 *
 *  Allocate `offsetof(NCMConcatProfileSet, profileSpecs) + count * sizeof(ConcatProfileSpec)`
 *  bytes. */
typedef struct NCMConcatProfileSet {
  CMFourCC cmm;   /**< The CMM to try first, or 0. */
  uint32_t flags; /**< kCMFlag constants. */
  /** Bits not set here come from the first profile's header, but for black-point compensation;
   *  quality, lookup and gamut-check bits only if the header names kCMBuiltInCMM or no CMM. */
  uint32_t flagsMask;
  uint32_t count;
  ConcatProfileSpec profileSpecs[1];
} NCMConcatProfileSet;

/** A sequence whose intents and flags come from the profiles' headers.
 *
 *  In the built-in CMM the first step matches with the intent in its own profile's header, and
 *  every later step with the one in the header of the profile before it: from an absolute profile
 *  to a relative one, the world is absolute throughout. The flags are those of the first profile's
 *  header (its quality, lookup and gamut-check bits only if it names kCMBuiltInCMM or no CMM), and
 *  its black-point compensation serves between the first two steps alone.
 *
 *  Allocate `offsetof(CMConcatProfileSet, profiles) + count * sizeof(CMProfileRef)` bytes. */
typedef struct CMConcatProfileSet {
  uint16_t keyIndex; /**< The profile whose CMM is a candidate, counted from 0. */
  uint16_t count;
  CMProfileRef profiles[1];
} CMConcatProfileSet;

#endif /* LUMIVANE_PROFILE_SETS_H */
