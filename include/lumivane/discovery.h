/** @file Finding the installed profiles.
 *
 *  They are those in the four profiles folders and their immediate subfolders, and those of the
 *  registered devices. Names that begin with "." and folders that begin with "(" are passed over;
 *  symbolic links are followed. What is learnt about each profile is kept for the user in
 *  `$XDG_CACHE_HOME/org.lumivane.profiles.UID`, under the lock `/tmp/lv_cache_lock_UID`
 *  (in `$LUMIVANE_ROOT/caches` and `$LUMIVANE_ROOT/tmp` for a private world); a user without a home
 *  has both in `/tmp`. A profile is read again when its date, in whole seconds, or the space it
 *  takes on the disk has changed.
 */
#ifndef LUMIVANE_DISCOVERY_H
#define LUMIVANE_DISCOVERY_H

#include "lumivane/base.h"
#include "lumivane/callbacks.h"
#include "lumivane/files.h"
#include "lumivane/icc.h"
#include "lumivane/location.h"

LUMIVANE_BEGIN_DECLS

/** The two numbers that stand for a domain's profiles folder in an FSSpec.
 *  @return 0, kCMBadParameter for NULL or an unknown domain, kCMFileNotFound when the folder is
 *  missing and `create` is false, or a status of files. */
LUMIVANE_API CMStatus CMGetLumivaneFolderSpec(PXFolderDomain domain, CMBoolean create,
                                              int16_t* volume, int32_t* directory);

enum LUMIVANE_UNSIGNED { kCMLastProfileFolder = 0xFFFF };

/** The same for the system, local, network and user folder by `index` 0 to 3, or
 *  kCMLastProfileFolder. Any other index gives kCMIndexOutOfRange. */
LUMIVANE_API CMStatus CMGetIndLumivaneFolderSpec(uint32_t index, CMBoolean create, int16_t* volume,
                                                 int32_t* directory);

/** The contents of an 'mmod' tag. */
typedef struct CMMakeAndModel {
  uint32_t manufacturer;
  uint32_t model;
  uint32_t serialNumber;
  uint32_t manufactureDate;
  uint32_t reserved[4];
} CMMakeAndModel;

enum LUMIVANE_UNSIGNED { kCMProfileIterationInfoVersion = 0x20000 };

#pragma pack(push, 2)

/** One installed profile. Descriptions are in the current language, cut to 255 characters. */
typedef struct ProfileIterationInfo {
  uint32_t version; /**< kCMProfileIterationInfoVersion. */
  icHeader header;
  uint16_t scriptCode;
  uint8_t scriptName[256];    /**< A length byte, then the description. */
  CMProfileLocation location; /**< Always a file specification. */
  uint32_t unicodeCount;      /**< With the final 0. */
  uint16_t* unicodeName;
  char* asciiName;
  CMMakeAndModel* makeAndModel; /**< NULL without that tag. */
  uint8_t* digest;              /**< The 16 bytes of CMGetProfileMD5. */
} ProfileIterationInfo;

#pragma pack(pop)

/** Visits and counts the installed profiles, in the order of their ASCII descriptions whatever the
 *  case. `*seed` comes back as a value that changes with them; if it is unchanged, `procedure` is
 *  not called. Any argument may be NULL. The procedure must not iterate or search itself.
 *  Folders that the user cannot read are passed over, and a cache that cannot be stored costs
 *  nothing but the time to look again next time. A profile is listed only once the folder that
 *  holds it is noted among the user's file specifications (PXFileSpecFromPath), so that other
 *  processes can open it by its specification.
 *  @return 0, the procedure's status, kCMOutOfMemory, or the status of PXFileSpecFromPath when
 *  such a folder cannot be noted, with nothing visited. */
LUMIVANE_API CMStatus CMIterateLumivaneFolder(CMProfileIterateUPP procedure, uint32_t* seed,
                                              uint32_t* count, void* refCon);

/** The fields of a ProfileSearchRecord that count. */
enum LUMIVANE_UNSIGNED {
  kCMSearchByCMMType = 0x1,
  kCMSearchByClass = 0x2,
  kCMSearchByDataSpace = 0x4,
  kCMSearchByConnectionSpace = 0x8,
  kCMSearchByManufacturer = 0x10,
  kCMSearchByModel = 0x20,
  kCMSearchByAttributes = 0x40,
  kCMSearchByFlags = 0x80,
};

/** What a profile's header must hold to be found. */
typedef struct ProfileSearchRecord {
  CMFourCC cmmType;
  CMFourCC deviceClass;
  CMFourCC dataSpace;
  CMFourCC connectionSpace;
  CMFourCC manufacturer;
  uint32_t model;
  uint32_t attributes[2];
  uint32_t flags;
  uint32_t mask;             /**< kCMSearchBy constants; 0 finds every profile. */
  CMProfileFilterUPP filter; /**< Is asked about those that pass, unless NULL. */
} ProfileSearchRecord;

/** The profiles that a search has found. It is for one thread at a time. A ProfileSearchRef is a
 *  number that the library hands out, not an address, and is never read as memory: once disposed
 *  of it names no search, even when a later search takes the same memory, and it, NULL and any
 *  value the library did not hand out are answered with kCMInvalidSearch. */
typedef struct ProfileSearch ProfileSearch;
typedef ProfileSearch** ProfileSearchRef;

/** Searches the installed profiles. `refCon` goes to the filter; `count` may be NULL. The caller
 *  disposes of `*search`, which is NULL after a failure.
 *  @return 0, kCMBadParameter, or a status of CMIterateLumivaneFolder. */
LUMIVANE_API CMStatus CMNewProfileSearch(const ProfileSearchRecord* criteria, void* refCon,
                                         uint32_t* count, ProfileSearchRef* search);
/** Searches again if the installed profiles have changed.
 *  @return 0, kCMInvalidSearch, kCMSearchOutOfDate for a search that was made with a filter, or a
 *  status of CMIterateLumivaneFolder, which leaves the search empty. */
LUMIVANE_API CMStatus CMUpdateProfileSearch(ProfileSearchRef search, void* refCon, uint32_t* count);
/** The file of a result, counted from 1.
 *  @return 0, kCMBadParameter, kCMInvalidSearch or kCMIndexOutOfRange. */
LUMIVANE_API CMStatus CMSearchGetIndProfileFileSpec(ProfileSearchRef search, uint32_t index,
                                                    FSSpec* file);
/** The same, but opens the profile, which the caller closes. */
LUMIVANE_API CMStatus CMSearchGetIndProfile(ProfileSearchRef search, uint32_t index,
                                            CMProfileRef* profile);
/** Ends a search. NULL, a search already ended and any other value are ignored. */
LUMIVANE_API void CMDisposeProfileSearch(ProfileSearchRef search);

/** Enough of a profile to find it again. A profile matches when its header has the same version,
 *  class, spaces, manufacturer, model, attributes, date and illuminant; the size, the calibration
 *  date and the description must be the same too, unless they are 0 here. */
typedef struct CMProfileIdentifier {
  icHeader header;
  CMDateTime calibrationDate;
  uint32_t descriptionLength; /**< With the NUL. */
  char description[1];        /**< ASCII; it goes on past the record. */
} CMProfileIdentifier;

/** Fills the `*size` bytes at `identifier`; if that is NULL, stores the size needed.
 *  @return 0, kCMBadParameter, kCMBufferTooSmall, or a status of CMGetProfileDescriptions. */
LUMIVANE_API CMStatus CMCreateProfileIdentifier(CMProfileRef profile,
                                                CMProfileIdentifier* identifier, uint32_t* size);
/** Counts the `profiles` that match. Unless `matches` is NULL it gets the first `*matchCount` of
 *  them, without new references. @return 0, kCMBadParameter or kCMInvalidProfile. */
LUMIVANE_API CMStatus CMProfileIdentifierListSearch(const CMProfileIdentifier* identifier,
                                                    const CMProfileRef* profiles, uint32_t listSize,
                                                    uint32_t* matchCount, CMProfileRef* matches);
/** Like CMNewProfileSearch, for the installed profiles that match. The search can be updated. */
LUMIVANE_API CMStatus CMProfileIdentifierFolderSearch(const CMProfileIdentifier* identifier,
                                                      uint32_t* count, ProfileSearchRef* search);

LUMIVANE_END_DECLS

#endif /* LUMIVANE_DISCOVERY_H */
