/** @file The vocabulary of the ICC profile format: the header and the signatures. */
#ifndef LUMIVANE_ICC_H
#define LUMIVANE_ICC_H

#include "lumivane/base.h"

/* Gives the in-memory form of a profile's header and the numbers that name its classes, spaces,
   tags and tag types. Nothing here runs or holds state: the header record is what
   CMGetProfileHeader fills and CMSetProfileHeader takes back, and the signatures are the keys by
   which tags are asked for. A signature is four characters packed into one number, so it is
   compared as an integer, with case and trailing spaces counting. The header is in host byte
   order, while tag data is handed over big-endian, so a type read from a tag's first four bytes
   must be converted before it is compared with the constants here. */
typedef CMFourCC icTagSignature;

/** One of the kCMIntent constants. */
typedef uint32_t icRenderingIntent;

typedef struct icXYZNumber {
  CMFixed X;
  CMFixed Y;
  CMFixed Z;
} icXYZNumber;

/* Six 2-byte fields make 12 bytes without padding. Converting byte order has to go field by field;
   swapping 32-bit words would also exchange year with month. */
typedef struct CMDateTime {
  uint16_t year;
  uint16_t month;
  uint16_t day;
  uint16_t hour;
  uint16_t minute;
  uint16_t second;
} CMDateTime;

/** The 128 bytes that begin a profile, in host byte order. */
typedef struct icHeader {
  uint32_t size; /**< Of the whole profile, in bytes. */
  CMFourCC cmmType;
  /* Shifting right by 24 gives the major version: 0x02100000 gives 2. The minor version is in the
     next four bits, here 1. */
  uint32_t version; /**< The major version is the top byte. */
  CMFourCC deviceClass;
  CMFourCC dataSpace;
  CMFourCC connectionSpace; /**< In a device link: the output space. */
  /* Starts at byte 24, after six 4-byte fields, and ends where magic begins at byte 36. */
  CMDateTime date;
  CMFourCC magic;
  CMFourCC platform;
  uint32_t flags;
  CMFourCC manufacturer;
  uint32_t model;
  uint32_t attributes[2];
  icRenderingIntent renderingIntent;
  icXYZNumber illuminant;
  CMFourCC creator;
  /* Plain bytes at offset 84, which are not swapped with the numeric fields. CMGetProfileHeader
     gives zeros here for versions before 4, so an all-zero value does not identify a profile. */
  uint8_t profileID[16]; /**< The MD5 digest of a version-4 profile. */
  /* Fills bytes 100 to 127 and brings the record to 128. A field added or resized above would
     break that size and shift all that follows it. */
  uint8_t reserved[28];
} icHeader;

/** Values of the header's version and magic fields. */
enum LUMIVANE_UNSIGNED {
  kCMProfileVersion2 = 0x02000000,
  kCMProfileVersion2_1 = 0x02100000,
  /* Versions can be compared as plain numbers, since the major version is on top: any version from
     4 on is at least this value. */
  kCMProfileVersion4 = 0x04000000,
  kCMProfileMagic = LUMIVANE_FOURCC('a', 'c', 's', 'p'),
};

enum LUMIVANE_UNSIGNED {
  /* The first three values match the final digit of the AToB, BToA and preview tags, so
     saturation, 2, goes with 'A2B2'. Absolute, 3, has no such tag below. */
  kCMIntentPerceptual = 0,
  kCMIntentRelative = 1,
  kCMIntentSaturation = 2,
  kCMIntentAbsolute = 3,
};

/** Flags of a profile header or a profile set. */
enum LUMIVANE_UNSIGNED {
  kCMFlagEmbedded = 0x1,
  kCMFlagBlackPointCompensation = 0x4,
  /* Two bits wide. Best quality, 2, is stored as 2 << 16 = 0x20000 and read back as (flags &
     0x30000) >> 16. The field can also hold 3, for which there is no constant. */
  kCMFlagQualityMask = 0x30000, /**< A kCMQuality constant, shifted by kCMFlagQualityShift. */
  kCMFlagQualityShift = 16,
  kCMFlagLookupOnly = 0x40000,   /**< Take the nearest point of a table; do not interpolate. */
  kCMFlagNoGamutCheck = 0x80000, /**< The world will not be asked to check colours. */
};

enum LUMIVANE_UNSIGNED {
  kCMQualityNormal = 0,
  kCMQualityDraft = 1,
  kCMQualityBest = 2,
};

/** Device classes. */
enum LUMIVANE_UNSIGNED {
  kCMClassInput = LUMIVANE_FOURCC('s', 'c', 'n', 'r'),
  kCMClassDisplay = LUMIVANE_FOURCC('m', 'n', 't', 'r'),
  kCMClassOutput = LUMIVANE_FOURCC('p', 'r', 't', 'r'),
  /* Check for this class before taking connectionSpace for a profile connection space, since in a
     link it may be a device space such as CMYK. */
  kCMClassLink = LUMIVANE_FOURCC('l', 'i', 'n', 'k'),
  kCMClassAbstract = LUMIVANE_FOURCC('a', 'b', 's', 't'),
  kCMClassColorSpace = LUMIVANE_FOURCC('s', 'p', 'a', 'c'),
  kCMClassNamedColor = LUMIVANE_FOURCC('n', 'm', 'c', 'l'),
};

/** Colour spaces. */
enum LUMIVANE_UNSIGNED {
  kCMSpaceXYZ = LUMIVANE_FOURCC('X', 'Y', 'Z', ' '),
  kCMSpaceLab = LUMIVANE_FOURCC('L', 'a', 'b', ' '),
  kCMSpaceLuv = LUMIVANE_FOURCC('L', 'u', 'v', ' '),
  /* The last letter is a small r and there is no second C, so the signature cannot be built from
     the constant's name. */
  kCMSpaceYCbCr = LUMIVANE_FOURCC('Y', 'C', 'b', 'r'),
  kCMSpaceYxy = LUMIVANE_FOURCC('Y', 'x', 'y', ' '),
  kCMSpaceRGB = LUMIVANE_FOURCC('R', 'G', 'B', ' '),
  kCMSpaceGray = LUMIVANE_FOURCC('G', 'R', 'A', 'Y'),
  kCMSpaceHSV = LUMIVANE_FOURCC('H', 'S', 'V', ' '),
  kCMSpaceHLS = LUMIVANE_FOURCC('H', 'L', 'S', ' '),
  kCMSpaceCMYK = LUMIVANE_FOURCC('C', 'M', 'Y', 'K'),
  kCMSpaceCMY = LUMIVANE_FOURCC('C', 'M', 'Y', ' '),
  kCMSpace2Color = LUMIVANE_FOURCC('2', 'C', 'L', 'R'),
  kCMSpace3Color = LUMIVANE_FOURCC('3', 'C', 'L', 'R'),
  kCMSpace4Color = LUMIVANE_FOURCC('4', 'C', 'L', 'R'),
  kCMSpace5Color = LUMIVANE_FOURCC('5', 'C', 'L', 'R'),
  kCMSpace6Color = LUMIVANE_FOURCC('6', 'C', 'L', 'R'),
  kCMSpace7Color = LUMIVANE_FOURCC('7', 'C', 'L', 'R'),
  kCMSpace8Color = LUMIVANE_FOURCC('8', 'C', 'L', 'R'),
  kCMSpace9Color = LUMIVANE_FOURCC('9', 'C', 'L', 'R'),
  /* From ten on, the first character is a hexadecimal digit, so 'A' is 10 and 'F' is 15. Code that
     derives the count must accept both digits and these letters; 'CCLR' means 12 colours, not CMY
     or CMYK. */
  kCMSpace10Color = LUMIVANE_FOURCC('A', 'C', 'L', 'R'),
  kCMSpace11Color = LUMIVANE_FOURCC('B', 'C', 'L', 'R'),
  kCMSpace12Color = LUMIVANE_FOURCC('C', 'C', 'L', 'R'),
  kCMSpace13Color = LUMIVANE_FOURCC('D', 'C', 'L', 'R'),
  kCMSpace14Color = LUMIVANE_FOURCC('E', 'C', 'L', 'R'),
  kCMSpace15Color = LUMIVANE_FOURCC('F', 'C', 'L', 'R'),
  /* Here the count is the last character, not the first. These are different numbers from the 5CLR
     to 8CLR signatures, so a switch over spaces needs both families. */
  kCMSpace5Channel = LUMIVANE_FOURCC('M', 'C', 'H', '5'),
  kCMSpace6Channel = LUMIVANE_FOURCC('M', 'C', 'H', '6'),
  kCMSpace7Channel = LUMIVANE_FOURCC('M', 'C', 'H', '7'),
  kCMSpace8Channel = LUMIVANE_FOURCC('M', 'C', 'H', '8'),
  kCMSpaceNamed = LUMIVANE_FOURCC('N', 'A', 'M', 'E'),
};

/** Tags. */
enum LUMIVANE_UNSIGNED {
  kCMTagAToB0 = LUMIVANE_FOURCC('A', '2', 'B', '0'),
  kCMTagAToB1 = LUMIVANE_FOURCC('A', '2', 'B', '1'),
  kCMTagAToB2 = LUMIVANE_FOURCC('A', '2', 'B', '2'),
  kCMTagBToA0 = LUMIVANE_FOURCC('B', '2', 'A', '0'),
  kCMTagBToA1 = LUMIVANE_FOURCC('B', '2', 'A', '1'),
  kCMTagBToA2 = LUMIVANE_FOURCC('B', '2', 'A', '2'),
  kCMTagPreview0 = LUMIVANE_FOURCC('p', 'r', 'e', '0'),
  kCMTagPreview1 = LUMIVANE_FOURCC('p', 'r', 'e', '1'),
  kCMTagPreview2 = LUMIVANE_FOURCC('p', 'r', 'e', '2'),
  kCMTagGamut = LUMIVANE_FOURCC('g', 'a', 'm', 't'),
  kCMTagRedColorant = LUMIVANE_FOURCC('r', 'X', 'Y', 'Z'),
  kCMTagGreenColorant = LUMIVANE_FOURCC('g', 'X', 'Y', 'Z'),
  kCMTagBlueColorant = LUMIVANE_FOURCC('b', 'X', 'Y', 'Z'),
  kCMTagRedCurve = LUMIVANE_FOURCC('r', 'T', 'R', 'C'),
  kCMTagGreenCurve = LUMIVANE_FOURCC('g', 'T', 'R', 'C'),
  kCMTagBlueCurve = LUMIVANE_FOURCC('b', 'T', 'R', 'C'),
  /* The signature begins with k, not g: 'gTRC' is the green curve. */
  kCMTagGrayCurve = LUMIVANE_FOURCC('k', 'T', 'R', 'C'),
  kCMTagWhitePoint = LUMIVANE_FOURCC('w', 't', 'p', 't'),
  kCMTagBlackPoint = LUMIVANE_FOURCC('b', 'k', 'p', 't'),
  kCMTagLuminance = LUMIVANE_FOURCC('l', 'u', 'm', 'i'),
  kCMTagChromaticAdaptation = LUMIVANE_FOURCC('c', 'h', 'a', 'd'),
  kCMTagNamedColors = LUMIVANE_FOURCC('n', 'c', 'l', '2'),
  /* Has the same value as kCMTypeTextDescription, but one is a key in the tag table and the other
     the start of the data. The tag does not settle the type: a version-4 profile keeps 'mluc' data
     under 'desc'. */
  kCMTagDescription = LUMIVANE_FOURCC('d', 'e', 's', 'c'),
  kCMTagLocalizedDescription = LUMIVANE_FOURCC('d', 's', 'c', 'm'),
  kCMTagManufacturerDescription = LUMIVANE_FOURCC('d', 'm', 'n', 'd'),
  kCMTagModelDescription = LUMIVANE_FOURCC('d', 'm', 'd', 'd'),
  kCMTagCopyright = LUMIVANE_FOURCC('c', 'p', 'r', 't'),
  kCMTagTechnology = LUMIVANE_FOURCC('t', 'e', 'c', 'h'),
  kCMTagCalibrationDate = LUMIVANE_FOURCC('c', 'a', 'l', 't'),
  kCMTagProfileSequence = LUMIVANE_FOURCC('p', 's', 'e', 'q'),
  /* _CMLoadProfileLutsByAVID loads this tag into a display. CMGammaRecord describes what follows
     its type. */
  kCMTagDisplayGamma = LUMIVANE_FOURCC('v', 'c', 'g', 't'),
  kCMTagNativeDisplay = LUMIVANE_FOURCC('n', 'd', 'i', 'n'),
  kCMTagMakeAndModel = LUMIVANE_FOURCC('m', 'm', 'o', 'd'),
};

/** Tag types: the first four bytes of a tag's data. */
enum LUMIVANE_UNSIGNED {
  /* Equal to kCMSpaceXYZ, so only the place where the number was read tells a type from a space. */
  kCMTypeXYZ = LUMIVANE_FOURCC('X', 'Y', 'Z', ' '),
  kCMTypeCurve = LUMIVANE_FOURCC('c', 'u', 'r', 'v'),
  kCMTypeParametricCurve = LUMIVANE_FOURCC('p', 'a', 'r', 'a'),
  kCMTypeLut8 = LUMIVANE_FOURCC('m', 'f', 't', '1'),
  /* The type affects how Lab is coded: with this one L* 100 is 0xFF00, with the other table types
     0xFFFF. Mixing them up shifts every colour slightly. */
  kCMTypeLut16 = LUMIVANE_FOURCC('m', 'f', 't', '2'),
  kCMTypeLutAToB = LUMIVANE_FOURCC('m', 'A', 'B', ' '),
  kCMTypeLutBToA = LUMIVANE_FOURCC('m', 'B', 'A', ' '),
  kCMTypeNamedColors = LUMIVANE_FOURCC('n', 'c', 'l', '2'),
  kCMTypeText = LUMIVANE_FOURCC('t', 'e', 'x', 't'),
  kCMTypeTextDescription = LUMIVANE_FOURCC('d', 'e', 's', 'c'),
  kCMTypeLocalizedText = LUMIVANE_FOURCC('m', 'l', 'u', 'c'),
  kCMTypeFixedArray = LUMIVANE_FOURCC('s', 'f', '3', '2'),
  kCMTypeDateTime = LUMIVANE_FOURCC('d', 't', 'i', 'm'),
  kCMTypeProfileSequence = LUMIVANE_FOURCC('p', 's', 'e', 'q'),
  kCMTypeDisplayGamma = LUMIVANE_FOURCC('v', 'c', 'g', 't'),
};

/** The framework's own signatures. */
enum LUMIVANE_UNSIGNED {
  /* Differs from kCMPlatformSignature only in case, yet they are different numbers: this one suits
     the header's cmmType, the other its platform field. */
  kCMBuiltInCMM = LUMIVANE_FOURCC('z', 'l', 'p', 'h'),
  kCMPlatformSignature = LUMIVANE_FOURCC('Z', 'L', 'P', 'H'),
  kCMProfileFileType = LUMIVANE_FOURCC('p', 'r', 'o', 'f'),
  kCMProfileFileCreator = LUMIVANE_FOURCC('l', 'm', 'v', 'n'),
};

#endif /* LUMIVANE_ICC_H */
