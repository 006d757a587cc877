/** @file Displays: what is known about each, and the transfer curves loaded into it.
 *
 *  The library drives no hardware. It meets the display server in one file for each display,
 *  `$XDG_CONFIG_HOME/Lumivane/Displays/ID.json` (`$LUMIVANE_ROOT/preferences/user/Displays/ID.json`
 *  in a private world), with the display's ID as an unsigned decimal. The file has the form of a
 *  preferences file (preferences.h), and both of its members are optional:
 *
 *      {
 *        "Information": {"DisplayVendorID": 4268, "DisplayProductName": {"en": "Studio 27"},
 *                        "DisplayRedPointX": 0.64, "DisplayGammaTable": {"$data": "0000ffff"}},
 *        "Transfer": {"Formula": [[0, 1, 2.2], [0, 1, 2.2], [0, 1, 2.2]], "Option": 0}
 *      }
 *
 *  "Information" is the identification data, under the kPXDisplay keys below. Whoever manages the
 *  display writes it, and the library only reads it.
 *
 *  "Transfer" is written by the library, which makes the file if need be. For red, green and blue
 *  in turn it holds either a "Formula", each [minimum, maximum, gamma], or "Tables", three lists of
 *  equal length with values from 0 to 1. "Option" is 2 for curves that come from the display's
 *  profile, and else 0. A display without a transfer has the identity formula.
 */
#ifndef LUMIVANE_DISPLAYS_H
#define LUMIVANE_DISPLAYS_H

#include "lumivane/base.h"

LUMIVANE_BEGIN_DECLS

/** Identification: integers. */
#define kPXDisplayVendorID "DisplayVendorID"
#define kPXDisplayProductID "DisplayProductID"
#define kPXDisplaySerialNumber "DisplaySerialNumber"
#define kPXDisplayYearManufacture "DisplayYearManufacture"
#define kPXDisplayWeekManufacture "DisplayWeekManufacture"
/** A string, or a dictionary from locales to strings. */
#define kPXDisplayProductName "DisplayProductName"
/** Data: a profile that the display brings along. */
#define kPXDisplayLVProfile "DisplayLVProfile"
/** Chromaticities and gammas: numbers. */
#define kPXDisplayRedPointX "DisplayRedPointX"
#define kPXDisplayRedPointY "DisplayRedPointY"
#define kPXDisplayGreenPointX "DisplayGreenPointX"
#define kPXDisplayGreenPointY "DisplayGreenPointY"
#define kPXDisplayBluePointX "DisplayBluePointX"
#define kPXDisplayBluePointY "DisplayBluePointY"
#define kPXDisplayWhitePointX "DisplayWhitePointX"
#define kPXDisplayWhitePointY "DisplayWhitePointY"
#define kPXDisplayRedGamma "DisplayRedGamma"
#define kPXDisplayGreenGamma "DisplayGreenGamma"
#define kPXDisplayBlueGamma "DisplayBlueGamma"
#define kPXDisplayWhiteGamma "DisplayWhiteGamma"
/** The measured response: three integers, and data whose 2-byte entries are big-endian. */
#define kPXDisplayGammaChannels "DisplayGammaChannels"
#define kPXDisplayGammaEntryCount "DisplayGammaEntryCount"
#define kPXDisplayGammaEntrySize "DisplayGammaEntrySize"
#define kPXDisplayGammaTable "DisplayGammaTable"

enum LUMIVANE_UNSIGNED {
  kCMGammaTypeTable = 0,
  kCMGammaTypeFormula = 1,
};

#pragma pack(push, 2)

/** The entries go on past the record: all of red, then green, then blue. */
typedef struct CMGammaTable {
  uint16_t channels;   /**< 3, or 1 for the same curve everywhere. */
  uint16_t entryCount; /**< For each channel, 2 to 1024. */
  uint16_t entrySize;  /**< 1 or 2 bytes. */
  uint8_t entries[2];
} CMGammaTable;

/** output = minimum + (maximum - minimum) * input ^ gamma */
typedef struct CMGammaCurve {
  CMFixed gamma;
  CMFixed minimum;
  CMFixed maximum;
} CMGammaCurve;

/** What a 'vcgt' tag holds after its type, with numbers as the host has them. A formula takes 40
 * bytes, a table 10 and its entries. */
typedef struct CMGammaRecord {
  uint32_t type; /**< A kCMGammaType constant. */
  union {
    CMGammaTable table;
    CMGammaCurve formula[3]; /**< Red, green, blue. */
  } body;
} CMGammaRecord;

#pragma pack(pop)

/** Loads `gamma` into a display. A record of an unknown type is ignored.
 *  @return 0, kCMBadParameter for display 0, NULL or a table out of bounds, or
 *  kCMPreferencesNotWritten when the display's file is damaged or cannot be written. */
LUMIVANE_API CMStatus CMSetGammaByAVID(uint32_t displayID, const CMGammaRecord* gamma);
/** The same; `fromProfile` marks the curves as those of the display's profile. */
LUMIVANE_API CMStatus _CMSetGammaByAVID(uint32_t displayID, const CMGammaRecord* gamma,
                                        CMBoolean fromProfile);

/** Reads a display's transfer: a formula, or a table of 3 channels with 1-byte entries. `*size` is
 *  the capacity of `gamma`, which may be NULL, and comes back as the size of the record.
 *  @return 0, or kCMBadParameter for display 0, a NULL `size` or too small a capacity. */
LUMIVANE_API CMStatus CMGetGammaByAVID(uint32_t displayID, CMGammaRecord* gamma, uint32_t* size);

/** Loads the 'vcgt' tag of a display's profile. When that fails the display gets the identity.
 *  @return 0, kCMTagNotFound, kCMMalformedProfile, or a status of CMSetGammaByAVID. */
LUMIVANE_API CMStatus _CMLoadProfileLutsByAVID(uint32_t displayID);

/** Names of shared-memory objects that hold a 32-bit 0 and then a whole profile, padded to a
 *  multiple of 4 bytes. A user's processes keep their copies in the user's own folder of
 *  `/dev/shm`, `/dev/shm/lumivane-UID` with the user's numeric ID
 * (`$LUMIVANE_ROOT/shm/lumivane-UID` in a private world), where nobody else can put a copy in their
 * place. A reader opens `lumivane-UID/NAME` there without following links, maps it, and believes it
 * only if that folder and the object are owned by UID and writable by nobody else, and the object
 * is at least 151 bytes long and begins with 0. A copy is replaced, never changed, and the
 * profile's 'acsp' signature is not valid before it is complete. The library renews the first
 * whenever it announces a change to a display; a change that it cannot publish, because another
 * user has taken the name of the folder say, answers kCMAccessRefused once it is stored and
 * announced. */
#define kCMSharedSystemProfile "_PXSYSPROFILE"
#define kCMSharedGrayProfile "_PXGRAYPROFILE"
#define kCMSharedRGBProfile "_PXRGBPROFILE"
#define kCMSharedGenericGrayProfile "_PXGENGPROFILE"
#define kCMSharedGenericRGBProfile "_PXGENRPROFILE"

LUMIVANE_END_DECLS

#endif /* LUMIVANE_DISPLAYS_H */
