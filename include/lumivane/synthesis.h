/** @file Making profiles: of a display from its description, and abstract ones that edit Lab.
 *
 *  Both calls work on the profile object only; CMUpdateProfile saves it.
 */
#ifndef LUMIVANE_SYNTHESIS_H
#define LUMIVANE_SYNTHESIS_H

#include "lumivane/base.h"
#include "lumivane/location.h"
#include "lumivane/objects.h"

LUMIVANE_BEGIN_DECLS

/* The keys of CMMakeProfile. An "integer" is made by PXNumberFromInteger and fits 32 bits, a "real"
 * by PXNumberFromReal. A value of another type counts as missing. */

/** Required: one of the four kCMProfileType strings. */
#define kCMKeyProfileType "profileType"
/** A string, or a dictionary from locales to strings. Without it the profile keeps its description,
 *  or gets the name of its type. */
#define kCMKeyDescription "description"
/** At most 199 ASCII characters. Without it the profile keeps its notice, or gets a default one. */
#define kCMKeyCopyright "copyright"

/** An abstract profile sampled from a procedure. Needs the grid points and the procedure. */
#define kCMProfileTypeAbstractLab "abstractLab"
/** An abstract profile from the adjustment keys. Needs the grid points. */
#define kCMProfileTypeAdjustments "_abstractLabWithVals"
/** A display profile. Needs a white, the primaries and the three gammas. */
#define kCMProfileTypeDisplayRGB "displayRGB"
/** The profile of a known display (displays.h). Needs its ID. When the display brings a profile
 *  along, that one's colour tags are copied. Otherwise the display keys count, and the display's
 *  identification data, or else a typical value, stands in for each that is missing or, but for
 *  the white, implausible. */
#define kCMProfileTypeDisplayID "displayID"

/** An integer from 2 to 50: the samples along each axis. */
#define kCMKeyGridPoints "gridPoints"
/** Addresses, as integers: a CMLabEditProc, and what it is given (NULL when missing). */
#define kCMKeyProcedure "proc"
#define kCMKeyRefCon "refcon"

/** Replaces a colour (L* 0 to 100, a* and b* -128 to 128) by the edited one, which is then clipped.
 *  It runs on the calling thread, once for each grid point, and must not use the profile. */
typedef void (*CMLabEditProc)(float* L, float* a, float* b, void* refCon);

/* Adjustments: reals, each 0 when missing. */

/** Only colours whose hue lies from the first to the second are adjusted. The angles are
 *  atan2(b*, a*) in degrees, and the range may cross 180. When they are equal, all colours are. */
#define kCMKeyLimitHueMin "limitHueMin"
#define kCMKeyLimitHueMax "limitHueMax"
/** The L* that becomes 0, 50 and 100 lies so much below that value. */
#define kCMKeyBrightnessDarks "brightnessDarks"
#define kCMKeyBrightnessMids "brightnessMids"
#define kCMKeyBrightnessLights "brightnessLights"
/** Turns the hue, in degrees. */
#define kCMKeyHue "hue"
/** -100 takes all chroma away; a positive value adds to it. */
#define kCMKeySaturation "sat"
/** Added to b* at L* 0, 50 and 100. */
#define kCMKeyTintDarks "tintDarks"
#define kCMKeyTintMids "tintMids"
#define kCMKeyTintLights "tintLights"
/** Replaces those three by 0, this value and half of it. */
#define kCMKeyTint "tint"

/* Displays. */

/** An integer. */
#define kCMKeyDisplayID "displayID"
/** The native white: an integer from 4000 to 24999 kelvin of daylight, or else two reals. */
#define kCMKeyWhiteTemperature "whiteTemp"
#define kCMKeyWhiteX "whitePointx"
#define kCMKeyWhiteY "whitePointy"
/** The primaries: "sRGB" or "CCIR709", "P22-EBU" or "HDTV", "WideRGB" or "700/525/450nm",
 *  "AdobeRGB98" or "Trinitron"; or else six reals. */
#define kCMKeyPhosphorSet "phosphorSet"
#define kCMKeyRedX "phosphorRx"
#define kCMKeyRedY "phosphorRy"
#define kCMKeyGreenX "phosphorGx"
#define kCMKeyGreenY "phosphorGy"
#define kCMKeyBlueX "phosphorBx"
#define kCMKeyBlueY "phosphorBy"
/** The native gammas: reals from 0.25 to 4. */
#define kCMKeyRedGamma "gammaR"
#define kCMKeyGreenGamma "gammaG"
#define kCMKeyBlueGamma "gammaB"
/** The measured response, which takes the place of the gammas: integers for the channels (1 or 3),
 *  their entries (2 to 400) and an entry's bytes (1 or 2), and data with one channel after the
 *  other in host byte order. A bad table is reported on standard error and passed over. */
#define kCMKeyTableChannels "tableChans"
#define kCMKeyTableEntries "tableEntries"
#define kCMKeyTableEntrySize "tableEntrySize"
#define kCMKeyTableData "tableData"
/** A real, and an integer in kelvin. The profile describes the display as having this gamma and
 *  white, and its 'vcgt' tag makes it so. When missing the native ones stay, except that a known
 *  display gets gamma 1.8. */
#define kCMKeyTargetGamma "targetGamma"
#define kCMKeyTargetWhite "targetWhite"

/** Writes the header and the tags that `parameters` ask for into `profile`, usually a new one. Tags
 *  written before a failure stay.
 *  @return 0; kCMBadParameter for a missing argument or key, a value out of range, an unknown name
 *  or a display that is not there, or a white and primaries that span no colour space (with a
 *  target white, the native white too: the 'vcgt' tag could not make the display show the target);
 *  else the status of a write. */
LUMIVANE_API CMStatus CMMakeProfile(CMProfileRef profile, PXDictionaryRef parameters);

/** Codes for the targets of a CMDisplayProfileSpec. */
enum LUMIVANE_UNSIGNED {
  kCMTargetNative = 0,
  kCMTargetAutomatic = LUMIVANE_FOURCC('a', 'u', 't', 'o'), /**< Gamma 1.8; the native white. */
  kCMTargetGamma1_0 = LUMIVANE_FOURCC('1', '.', '0', ' '),
  kCMTargetGamma1_8 = LUMIVANE_FOURCC('1', '.', '8', ' '),
  kCMTargetGamma2_2 = LUMIVANE_FOURCC('2', '.', '2', ' '),
  kCMTargetWhiteD50 = LUMIVANE_FOURCC('D', '5', '0', ' '),
  kCMTargetWhiteD65 = LUMIVANE_FOURCC('D', '6', '5', ' '),
  kCMTargetWhite9300 = LUMIVANE_FOURCC('9', '3', '0', '0'),
};

#pragma pack(push, 2)

/** Describes a display. No chromaticity or gamma may be 0. */
typedef struct CMDisplayProfileSpec {
  uint32_t size; /**< kCMDisplayProfileSpecShortSize, or at least kCMDisplayProfileSpecSize. */
  CMFixed redX, redY;
  CMFixed greenX, greenY;
  CMFixed blueX, blueY;
  CMFixed whiteX, whiteY;
  CMFixed redGamma, greenGamma, blueGamma;

  /* The description, as CMSetProfileDescriptions takes it. */
  uint32_t asciiCount;
  const char* asciiName;
  uint32_t unicodeCount;
  const uint16_t* unicodeName;
  int16_t scriptCode;
  const uint8_t* scriptName;

  uint32_t targetGamma; /**< A kCMTarget code, or a CMFixed from 0.25 to 4. */
  uint32_t targetWhite; /**< A kCMTarget code, or 4000 to 24999 kelvin. */

  /* The measured response. The short record ends before it. */
  uint16_t tableChannels;  /**< 1 or 3, or 0 for no table. */
  uint16_t tableEntries;   /**< For each channel; at least 2. */
  uint16_t tableEntrySize; /**< 1 or 2 bytes. */
  const void* tableData;   /**< One channel after the other, in host byte order. */
} CMDisplayProfileSpec;

#pragma pack(pop)

enum LUMIVANE_UNSIGNED {
  kCMDisplayProfileSpecShortSize = offsetof(CMDisplayProfileSpec, tableChannels),
  kCMDisplayProfileSpecSize = sizeof(CMDisplayProfileSpec),
};

/** Makes a display profile, bound to `location` as by CMNewProfile, and estimates its size in
 *  bytes. Either of `profile` and `size` may be NULL. The caller closes `*profile`; it is NULL
 *  after a failure. `*size` is 0 when the record is refused.
 *  @return 0; kCMBadParameter for a missing argument, a field out of range, or a white and
 *  primaries that span no colour space (with a target white, the native white too); else the
 *  status of making or writing the profile. */
LUMIVANE_API CMStatus CMNewDisplayProfile(CMProfileRef* profile, const CMProfileLocation* location,
                                          uint32_t* size, const CMDisplayProfileSpec* spec);

LUMIVANE_END_DECLS

#endif /* LUMIVANE_SYNTHESIS_H */
