/** @file The database of colour devices and their profiles, which all processes share.
 *
 *  A device is known by its class and a non-zero ID. It is registered in one scope, its home, which
 *  also holds its state and the factory profiles that its maker supplies; a user may put a custom
 *  profile in the place of each. Every change is announced on the distributed centre
 *  (notifications.h).
 *
 *  Unless a call says otherwise, device ID 0 stands for the default device of the class. Besides
 *  the statuses it lists, a call may answer kCMBadParameter for NULL or a class of 0,
 *  kCMDeviceNotRegistered, the failure of CMGetDefaultDevice, and, if it changes anything,
 *  kCMPreferencesNotWritten for a scope that the user may not write or whose file is damaged. A
 *  change to a display that is stored and announced, but whose system profile cannot be copied
 *  into shared memory (displays.h), answers kCMAccessRefused or a status of files.
 */
#ifndef LUMIVANE_DEVICES_H
#define LUMIVANE_DEVICES_H

#include "lumivane/base.h"
#include "lumivane/location.h"
#include "lumivane/objects.h"
#include "lumivane/preferences.h"

LUMIVANE_BEGIN_DECLS

/** Device classes. Any other code but 0 serves too. */
enum LUMIVANE_UNSIGNED {
  kCMDeviceScanner = LUMIVANE_FOURCC('s', 'c', 'n', 'r'),
  kCMDeviceDisplay = LUMIVANE_FOURCC('m', 'n', 't', 'r'),
  kCMDevicePrinter = LUMIVANE_FOURCC('p', 'r', 't', 'r'),
};

/** Device states. The other values of the low 31 bits are the caller's own. */
enum LUMIVANE_UNSIGNED {
  kCMDeviceStateOnline = 0,
  kCMDeviceStateOffline = 1,
};
/** Added to a state: announce the device as online or offline even if nothing changes. */
#define kCMDeviceStateAlwaysAnnounce 0x80000000u

/** Which profiles of a device to visit. */
enum LUMIVANE_UNSIGNED {
  kCMProfileSetFactory = 1,
  kCMProfileSetCustom = 2,
  kCMProfileSetCurrent = 3, /**< The custom profile where there is one, else the factory's. */
  kCMProfileSetAll = 4,     /**< The factory profiles, then the custom ones. */
  kCMProfileSetMask = 0xF,
};

/** Values of the records' version fields. */
enum LUMIVANE_UNSIGNED {
  kCMDeviceRecordVersion = 0x10000,
  kCMDeviceProfileEntryVersion = 0x10000,
  kCMScopedDeviceProfileEntryVersion = 0x20000,
};

/** What is announced. Each follows kCMPreferencesSyncNeededNotification, and its payload has
 *  kCMNotifierPIDKey, kCMDeviceClassKey and kCMDeviceIDKey. */
#define kCMDeviceRegisteredNotification "CMDeviceRegisteredNotification"
#define kCMDeviceUnregisteredNotification "CMDeviceUnregisteredNotification"
#define kCMDefaultDeviceNotification "CMDefaultDeviceNotification"
#define kCMDeviceProfilesNotification "CMDeviceProfilesNotification"
#define kCMDefaultDeviceProfileNotification "CMDefaultDeviceProfileNotification"
#define kCMDeviceOnlineNotification "CMDeviceOnlineNotification"
#define kCMDeviceOfflineNotification "CMDeviceOfflineNotification"
#define kCMDeviceStateNotification "CMDeviceStateNotification"
/** Follows each of the others, with the same payload, when the device is a display. */
#define kCMDisplayDeviceProfilesNotification "CMDisplayDeviceProfilesNotification"

/** A string of four characters. */
#define kCMDeviceClassKey "DeviceClass"
/** A number: the ID's 32 bits, taken as signed. */
#define kCMDeviceIDKey "DeviceID"

#pragma pack(push, 2)

/** From the most general scope to the most specific: any user on any host, the current user on any
 *  host, any user on the current host, the current user on the current host. */
typedef struct DeviceScope {
  PXScopeConstant user; /**< kPXAnyUser or kPXCurrentUser. */
  PXScopeConstant host; /**< kPXAnyHost or kPXCurrentHost. */
} DeviceScope;

typedef struct DeviceRecord {
  uint32_t version; /**< The caller sets kCMDeviceRecordVersion. */
  CMFourCC deviceClass;
  uint32_t deviceID;
  DeviceScope scope; /**< The device's home. */
  uint32_t state;
  uint32_t defaultProfileID; /**< 0 without factory profiles. */
  PXDictionaryRef* names;    /**< The caller sets where the names are to go, or NULL. */
  uint32_t profileCount;     /**< Of factory profiles. */
  uint32_t reserved;
} DeviceRecord;

typedef struct DeviceProfileEntry {
  uint32_t version; /**< kCMDeviceProfileEntryVersion. */
  uint32_t profileID;
  CMProfileLocation location; /**< A file specification, a path, or none. */
  PXDictionaryRef names;
  uint32_t reserved; /**< 0. */
} DeviceProfileEntry;

/** Takes offsetof(DeviceProfileList, entries) + count * sizeof(DeviceProfileEntry) bytes. */
typedef struct DeviceProfileList {
  uint32_t count;
  DeviceProfileEntry entries[1];
} DeviceProfileList;

typedef struct ScopedDeviceProfileEntry {
  uint32_t version; /**< kCMScopedDeviceProfileEntryVersion. */
  uint32_t profileID;
  CMProfileLocation location;
  PXDictionaryRef names; /**< May be NULL. */
  DeviceScope scope;     /**< Where the entry is stored. */
  uint32_t reserved;
} ScopedDeviceProfileEntry;

#pragma pack(pop)

/** Is told of one device; the record and its names are valid during the call. */
typedef CMCallbackStatus (*DeviceIterator)(DeviceRecord* device, void* refCon);
/** Is told of one profile of a device; both records and their names are valid during the call. */
typedef CMCallbackStatus (*DeviceProfileIterator)(DeviceRecord* device,
                                                  ScopedDeviceProfileEntry* profile, void* refCon);

/** Registers a device, whose ID must not be 0. `names`, from locales to strings, is copied; it and
 *  `scope` must not be NULL.
 *  @return 0 or kCMDeviceAlreadyRegistered. */
LUMIVANE_API CMStatus CMRegisterColorDevice(CMFourCC deviceClass, uint32_t deviceID,
                                            PXDictionaryRef names, const DeviceScope* scope);
/** Forgets a device's names and factory profiles; its ID must not be 0. The user's choices are
 *  kept for the day it is registered again. */
LUMIVANE_API CMStatus CMUnregisterColorDevice(CMFourCC deviceClass, uint32_t deviceID);

/** Fills `*record`. The caller releases the names, if it asked for them.
 *  @return 0, kCMBadParameter for too low a version, or a status of CMGetDeviceDefaultProfileID. */
LUMIVANE_API CMStatus CMGetDeviceInfo(CMFourCC deviceClass, uint32_t deviceID,
                                      DeviceRecord* record);

/** The state last set, 0 at first and after a failure. */
LUMIVANE_API CMStatus CMGetDeviceState(CMFourCC deviceClass, uint32_t deviceID, uint32_t* state);
/** Stores a state, and announces that the device went offline, came online or changed otherwise. */
LUMIVANE_API CMStatus CMSetDeviceState(CMFourCC deviceClass, uint32_t deviceID, uint32_t state);

/** The default device of a class, 0 after a failure. When there is none, the device with the
 *  largest ID becomes it. @return 0, kCMNoDeviceDatabase or kCMDeviceNotRegistered. */
LUMIVANE_API CMStatus CMGetDefaultDevice(CMFourCC deviceClass, uint32_t* deviceID);
/** Makes a device, whose ID must not be 0, the default from its home to the most specific scope. */
LUMIVANE_API CMStatus CMSetDefaultDevice(CMFourCC deviceClass, uint32_t deviceID);

/** Replaces the factory profiles of a device, whose ID must not be 0. Each needs an ID of its own
 *  and names. The default is the first unless `defaultProfileID`, which must not be 0, is among
 *  them. A display takes RGB display profiles, and has its curves loaded (displays.h); other
 *  devices take input, display, output and colour-space profiles.
 *  @return 0, kCMBadParameter for a malformed entry, kCMInvalidProfile for a profile that does not
 *  suit, kCMBadLocation, or a status of CMOpenProfile. After a bad entry the profiles are as they
 *  were; the default becomes that of the entries before it only if it is one of those profiles,
 *  and stays as it was otherwise. */
LUMIVANE_API CMStatus CMSetDeviceFactoryProfiles(CMFourCC deviceClass, uint32_t deviceID,
                                                 uint32_t defaultProfileID,
                                                 const DeviceProfileList* profiles);
/** Lists the factory profiles whose files exist, in the order of their IDs and as far as they fit.
 *  `*size` is the capacity of `profiles`, and comes back as the size that holds them all. The
 *  caller releases each entry's names. Any of the results may be NULL, but a list needs its size.
 */
LUMIVANE_API CMStatus CMGetDeviceFactoryProfiles(CMFourCC deviceClass, uint32_t deviceID,
                                                 uint32_t* defaultProfileID, uint32_t* size,
                                                 DeviceProfileList* profiles);

/** Puts custom profiles in the place of the factory profiles with the same IDs; a location of kind
 *  none takes one away. `scope` is the device's home, or the current user's scope of the same host.
 *  With NULL for both `scope` and `profiles`, all custom profiles are taken away.
 *  @return 0, kCMNoFactoryProfiles, or as CMSetDeviceFactoryProfiles. */
LUMIVANE_API CMStatus CMSetDeviceProfiles(CMFourCC deviceClass, uint32_t deviceID,
                                          const DeviceScope* scope,
                                          const DeviceProfileList* profiles);
/** Like CMGetDeviceFactoryProfiles, but custom profiles stand in for the factory's. */
LUMIVANE_API CMStatus CMGetDeviceProfiles(CMFourCC deviceClass, uint32_t deviceID, uint32_t* size,
                                          DeviceProfileList* profiles);

/** CMSetDeviceProfiles for one profile; ID 0 is the default one, and NULL takes it away. */
LUMIVANE_API CMStatus CMSetDeviceProfile(CMFourCC deviceClass, uint32_t deviceID,
                                         const DeviceScope* scope, uint32_t profileID,
                                         const CMProfileLocation* location);
/** Where one current profile is; ID 0 is the default one. @return 0 or kCMMissingProfile. */
LUMIVANE_API CMStatus CMGetDeviceProfile(CMFourCC deviceClass, uint32_t deviceID,
                                         uint32_t profileID, CMProfileLocation* location);

/** The user's choice of default profile, or else the maker's.
 *  @return 0, kCMNoFactoryProfiles, or kCMBadParameter when the ID is no factory profile's. */
LUMIVANE_API CMStatus CMGetDeviceDefaultProfileID(CMFourCC deviceClass, uint32_t deviceID,
                                                  uint32_t* profileID);
/** Chooses it, for the current user. @return As CMGetDeviceDefaultProfileID. */
LUMIVANE_API CMStatus CMSetDeviceDefaultProfileID(CMFourCC deviceClass, uint32_t deviceID,
                                                  uint32_t profileID);

/** Visits and counts the devices, by class and ID. `*seed` comes back as a value that changes with
 *  the database; if it is unchanged and no count is wanted, nothing is visited. Any argument may be
 *  NULL. A device whose stored record is damaged, so that CMGetDeviceInfo fails for it (a default
 *  profile that is none of its factory profiles, say), is passed over and not counted, and so is a
 *  stored key that names no device ID in the form that these calls write.
 *  @return 0, kCMNoDeviceDatabase, or the procedure's. */
LUMIVANE_API CMStatus CMIterateColorDevices(DeviceIterator procedure, uint32_t* seed,
                                            uint32_t* count, void* refCon);
/** The same for the devices' profiles whose files exist; the profiles of a device that is passed
 *  over are neither visited nor counted. `flags` holds a kCMProfileSet constant; 0 stands for
 *  kCMProfileSetCurrent, and one that is unknown gives kCMBadParameter. */
LUMIVANE_API CMStatus CMIterateDeviceProfiles(DeviceProfileIterator procedure, uint32_t* seed,
                                              uint32_t* count, uint32_t flags, void* refCon);

LUMIVANE_END_DECLS

#endif /* LUMIVANE_DEVICES_H */
