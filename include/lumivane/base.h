/** @file Basic types and the statuses that every call shares. */
#ifndef LUMIVANE_BASE_H
#define LUMIVANE_BASE_H

#include <stddef.h>
#include <stdint.h>

/** Marks what the library exports. */
#define LUMIVANE_API __attribute__((visibility("default")))

#ifdef __cplusplus
#define LUMIVANE_BEGIN_DECLS extern "C" {
#define LUMIVANE_END_DECLS }
/** Makes the constants of an enum unsigned 32-bit values, as codes and flags are. */
#define LUMIVANE_UNSIGNED : uint32_t
#else
#define LUMIVANE_BEGIN_DECLS
#define LUMIVANE_END_DECLS
#define LUMIVANE_UNSIGNED
#endif

/** Four characters in one word, the first in the most significant byte. */
typedef uint32_t CMFourCC;

#define LUMIVANE_FOURCC(a, b, c, d) \
  (((uint32_t)(a) << 24) | ((uint32_t)(b) << 16) | ((uint32_t)(c) << 8) | (uint32_t)(d))

/** 0 is false, anything else true. */
typedef uint8_t CMBoolean;

/** A signed number with 16 fraction bits: 1.0 is 0x10000. */
typedef int32_t CMFixed;

/** What a call answers: 0 for success, else one of the codes below or a callback's own status. */
typedef int32_t CMStatus;

/** What a callback answers: 0 to go on. Anything else ends the call, which returns it. */
typedef int16_t CMCallbackStatus;

/** General statuses. */
enum {
  kCMSuccess = 0,
  kCMNotImplemented = -4,
  kCMBadParameter = -50,
  kCMCancelled = -128 /**< The progress procedure asked to stop. */
};

/** Statuses of files. */
enum {
  kCMShortWrite = -20,
  kCMDiskFull = -34,
  kCMIOFailure = -36,
  kCMBadFileName = -37,
  kCMCannotOpenFile = -38,
  kCMEndOfData = -39,
  kCMFileNotFound = -43,
  kCMFileExists = -48,
  kCMAccessRefused = -54 /**< Not permitted, or a read or write outside the store. */
};

/** Statuses of memory. */
enum {
  kCMOutOfMemory = -108,
  kCMNullHandle = -109,
  kCMBadAddress = -110,
  kCMStorageTooSmall = -114,
  kCMDamagedHandle = -115,
  kCMBufferTooSmall = -116
};

/** Statuses of profiles. */
enum {
  kCMMalformedProfile = -170, /**< Also: a colour space that is not known. */
  kCMMissingProfile = -176,
  kCMTagNotFound = -4200,
  kCMIndexOutOfRange = -4201,
  kCMInvalidProfile = -4204, /**< Not an open profile, or one that cannot serve the call. */
  kCMBadLocation = -4205,
  kCMInvalidSearch = -4206,
  kCMSearchOutOfDate = -4207,
  kCMNamedColorNotFound = -4216
};

/** Statuses of matching. */
enum {
  kCMUnsupportedConversion = -171,
  kCMEntryMissing = -175, /**< No CMM has the entry point that the call needs. */
  kCMSpacesDoNotConnect = -178,
  kCMUnsupportedLayout = -181, /**< A pixel layout or precision that the CMM cannot serve. */
  kCMSpaceMismatch = -4209,
  kCMBadSourceBitmap = -4210,
  kCMBadDestinationBitmap = -4211,
  kCMComponentClipped = -4214, /**< Every colour was converted, but some did not fit. */
  kCMNoGamutCheck = -4217
};

/** Statuses of image operations. */
enum {
  kCMNoImagePlugin = -4220,
  kCMUnsuitableEmbedProfile = -4222,
  kCMUnsuitableSourceProfile = -4223,
  kCMUnsuitableDestinationProfile = -4224,
  kCMUnsuitableProofProfile = -4225,
  kCMUnsuitableLinkProfile = -4226
};

/** Statuses of devices and preferences. */
enum {
  kCMNoSuchPreference = -192,
  kCMNoDeviceDatabase = -4227,
  kCMDeviceAlreadyRegistered = -4228,
  kCMDeviceNotRegistered = -4229,
  kCMNoFactoryProfiles = -4230,
  kCMPreferencesNotWritten = -4231
};

/** An open ICC profile (profile.h). It is an object in the sense of objects.h. */
typedef struct CMProfile* CMProfileRef;

/** A transform between colour spaces (worlds.h). It is an object in the sense of objects.h. */
typedef struct CMColorWorldObject* CMColorWorld;

#endif /* LUMIVANE_BASE_H */
