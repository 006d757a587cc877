/** @file "The" profile for a purpose: the system profile, a display's, and the defaults.
 *
 *  Displays and printers keep their choices in the device database (devices.h), where every program
 *  sees them. The other defaults are preferences of the calling program (preferences.h). Where
 *  nothing usable has been chosen, one of the generic profiles stands in.
 *
 *  The calls that open a profile give the caller a reference to close, NULL after a failure. They
 *  answer 0, kCMBadParameter for NULL or an unknown selector, or the status of CMOpenProfile.
 *
 *  The calls that choose a profile take one that lives in a file and has version 2 or 4, or NULL to
 *  forget the choice. They answer 0, kCMBadParameter for an unknown selector or a profile that does
 *  not suit it, kCMBadFileName for a path that is not UTF-8 or has more than 254 bytes,
 *  kCMPreferencesNotWritten, or the status of CMSetDeviceProfile.
 */
#ifndef LUMIVANE_DEFAULTS_H
#define LUMIVANE_DEFAULTS_H

#include "lumivane/base.h"
#include "lumivane/location.h"

LUMIVANE_BEGIN_DECLS

/** The kinds of request, and what selects a profile within each. */
enum LUMIVANE_UNSIGNED {
  kCMSuiteDisplay = LUMIVANE_FOURCC('a', 'v', 'i', 'd'), /**< A display ID; 0 is the default one. */
  kCMSuiteUse = LUMIVANE_FOURCC('u', 's', 'e', ' '),     /**< A kCMUse constant. */
  kCMSuiteSpace = LUMIVANE_FOURCC('s', 'p', 'a', 'c'),   /**< A space with a generic profile. */
  kCMSuiteGeneric = LUMIVANE_FOURCC('g', 'n', 'r', 'c'), /**< The same; never the user's choice. */
};

/** The uses, and the profiles that suit each. */
enum LUMIVANE_UNSIGNED {
  kCMUseInput = LUMIVANE_FOURCC('i', 'n', 'p', 't'),   /**< Of the input or display class. */
  kCMUseOutput = LUMIVANE_FOURCC('o', 'u', 't', 'p'),  /**< Of the output or display class. */
  kCMUseDisplay = LUMIVANE_FOURCC('d', 'p', 'l', 'y'), /**< RGB, of the display class. */
  kCMUseProof = LUMIVANE_FOURCC('p', 'r', 'u', 'f'),   /**< Of the output or display class. */
};

/** There are generic profiles for kCMSpaceGray, kCMSpaceRGB, kCMSpaceCMYK, kCMSpaceXYZ, kCMSpaceLab
 *  and this one, which can be asked for but not chosen. */
enum LUMIVANE_UNSIGNED { kCMSpaceStandardRGB = LUMIVANE_FOURCC('s', 'R', 'G', 'B') };

/** Opens the profile of the default display, or else the generic RGB profile. */
LUMIVANE_API CMStatus CMGetSystemProfile(CMProfileRef* profile);
/** The same as CMGetSystemProfile. */
LUMIVANE_API CMStatus CMGetSystemProfilePriv(CMProfileRef* profile);
/** Chooses the default display's profile; NULL goes back to its factory profile. */
LUMIVANE_API CMStatus NCMSetSystemProfile(const CMProfileLocation* location);
/** The same by file specification, which must not be NULL. */
LUMIVANE_API CMStatus CMSetSystemProfile(const FSSpec* file);

/** Opens the profile of a display, or else the generic RGB profile. */
LUMIVANE_API CMStatus CMGetProfileByAVID(uint32_t displayID, CMProfileRef* profile);
/** Chooses a display's profile, for the current user on this host. */
LUMIVANE_API CMStatus CMSetProfileByAVID(uint32_t displayID, CMProfileRef profile);

/** The default display. @return The status of CMGetDefaultDevice. */
LUMIVANE_API CMStatus CMGetSystemProfileAVID(uint32_t* displayID);
/** Chooses the default display. @return The status of CMSetDefaultDevice. */
LUMIVANE_API CMStatus CMSetSystemProfileAVID(uint32_t displayID);

/** Opens the default profile of a colour space, or else its generic profile. */
LUMIVANE_API CMStatus CMGetDefaultProfileBySpace(CMFourCC space, CMProfileRef* profile);
/** Chooses it: a profile of that space, of the input, display, output or colour-space class. */
LUMIVANE_API CMStatus CMSetDefaultProfileBySpace(CMFourCC space, CMProfileRef profile);

/** Opens the default profile of a use; for display and output, that of the default display or
 *  printer. Generic CMYK stands in for proofing, generic RGB for the rest. */
LUMIVANE_API CMStatus CMGetDefaultProfileByUse(CMFourCC use, CMProfileRef* profile);
/** Chooses it. Display and output need a registered display or printer. */
LUMIVANE_API CMStatus CMSetDefaultProfileByUse(CMFourCC use, CMProfileRef profile);

/** Opens the profile of any suite. With `copy` the result lives in memory and has no location. */
LUMIVANE_API CMStatus _CMGetProfileOfSuite(CMFourCC suite, uint32_t selector, CMBoolean copy,
                                           CMProfileRef* profile);

/** The identifier of the colour utility. An application is registered by putting its executable,
 *  or a symbolic link to it, at Lumivane/Applications/IDENTIFIER in a library folder (files.h); the
 *  user's folder is searched first. Only the folders and files that plug-ins may come from count
 *  (bundles.h): the network's folder never does, and an executable that others could change is
 *  passed over. A launch parameter reaches it as its only argument: the type,
 *  then the value in hexadecimal, as in `--parameter=long:70726673`. */
#define kCMColorUtilityIdentifier "org.lumivane.utility"

/** The utility's panes, and the launch parameter that asks for each. */
enum LUMIVANE_UNSIGNED {
  kCMPaneAny = 0,        /**< No parameter. */
  kCMPaneRepair = 1,     /**< 'pAid' */
  kCMPaneProfiles = 2,   /**< 'prfs' */
  kCMPaneDevices = 3,    /**< 'devs' */
  kCMPaneFilters = 4,    /**< 'fltr' */
  kCMPaneCalculator = 5, /**< 'calc' */
};

/** Starts the colour utility on a pane, and does not wait for it.
 *  @return 0, kCMBadParameter for an unknown pane, kCMFileNotFound when no utility is registered,
 *  or a status of files when it cannot be started. */
LUMIVANE_API CMStatus CMLaunchControlPanel(uint32_t pane);

LUMIVANE_END_DECLS

#endif /* LUMIVANE_DEFAULTS_H */
