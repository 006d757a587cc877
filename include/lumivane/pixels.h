/** @file Colours, bitmaps and the layouts of their pixels. */
#ifndef LUMIVANE_PIXELS_H
#define LUMIVANE_PIXELS_H

#include "lumivane/base.h"

/* Components run from 0 to 65535, in host byte order. */

typedef struct CMRGBColor {
  uint16_t red, green, blue;
} CMRGBColor;
typedef struct CMCMYKColor {
  uint16_t cyan, magenta, yellow, black;
} CMCMYKColor;
typedef struct CMHSVColor {
  uint16_t hue, saturation, value;
} CMHSVColor;
typedef struct CMHLSColor {
  uint16_t hue, lightness, saturation;
} CMHLSColor;
/** 1.0 is 0x8000. */
typedef struct CMXYZColor {
  uint16_t X, Y, Z;
} CMXYZColor;
/** The Lab profile's tables decide the coding. The conversions, the generic Lab profile and every
 *  'mft2' table put L* 100 at 0xFF00, and a* and b* at 0x8000 + 256 * value; 'mft1', 'mAB ' and
 *  'mBA ' tables put L* 100 at 0xFFFF, and a* and b* at 0x8080 + 257 * value. The built-in CMM
 *  may read a table that only passes Lab through, on a grid too coarse for it, otherwise. */
typedef struct CMLabColor {
  uint16_t L, a, b;
} CMLabColor;
/** As the conversions code it: L* 100 is 0xFF00; u* and v* are 0x8000 + 256 * value. */
typedef struct CMLuvColor {
  uint16_t L, u, v;
} CMLuvColor;
typedef struct CMYxyColor {
  uint16_t Y, x, y;
} CMYxyColor;

#pragma pack(push, 2)

/** One colour of a list. The colour space says which member counts. */
typedef union CMColor {
  uint16_t words[4]; /**< Any space of one to four channels. */
  uint8_t bytes[8];  /**< Any space of five to eight channels. */
  uint32_t index;    /**< A named colour. */
  uint16_t gray;
  CMRGBColor rgb;
  CMCMYKColor cmyk;
  CMHSVColor hsv;
  CMHLSColor hls;
  CMXYZColor XYZ;
  CMLabColor Lab;
  CMLuvColor Luv;
  CMYxyColor Yxy;
} CMColor;

#pragma pack(pop)

/** A model, a packing and options, ORed together. */
typedef uint32_t CMPixelLayout;

enum LUMIVANE_UNSIGNED {
  /* Colour models. */
  kCMModelMask = 0x3F,
  kCMModelRGB = 1,
  kCMModelCMYK = 2,
  kCMModelHSV = 3,
  kCMModelHLS = 4,
  kCMModelYxy = 5,
  kCMModelXYZ = 6,
  kCMModelLuv = 7,
  kCMModelLab = 8,
  kCMModelGray = 10,
  kCMModelGamut = 12,
  kCMModelNamed = 16,
  kCMModel5Channel = 17,
  kCMModel6Channel = 18,
  kCMModel7Channel = 19,
  kCMModel8Channel = 20,

  /* Packings: how many samples of how many bits make a pixel. */
  kCMPackMask = 0x3F00,
  kCMPack16 = 0x0000, /**< 16-bit gray, with or without alpha. */
  kCMPack555 = 0x0500,
  kCMPack565 = 0x0600,
  kCMPack4x8 = 0x0800,
  kCMPack3x10 = 0x0A00,
  kCMPack1Bit = 0x0B00,
  kCMPack2x8 = 0x2000,
  kCMPack3x8 = 0x2100,
  kCMPack5x8 = 0x2200,
  kCMPack6x8 = 0x2300,
  kCMPack7x8 = 0x2400,
  kCMPack8x8 = 0x2500,
  kCMPack1x32 = 0x2700,
  kCMPack1x8 = 0x2800,
  kCMPack3x16 = 0x2900,
  kCMPack4x16 = 0x2A00,

  /* Options. */
  kCMPixelPremultiplied = 0x40,
  kCMPixelAlpha = 0x80,
  kCMPixelAlphaFirst = 0x1000,   /**< Counts as part of the packing. */
  kCMPixelLittleEndian = 0x4000, /**< Samples of more than 8 bits are big-endian without it. */
  kCMPixelReversed = 0x8000,     /**< The channels lie in reverse order. */
  kCMPixelSignedLab = 0x10000,
  kCMPixelInvertedCMYK = 0x20000,
  kCMPixelHalfRange = 0x40000, /**< 16-bit samples run from 0 to 32768. */

  /* Layouts. The number at the end is the bits of one sample; words are big-endian.
   *
   * Any may be reversed, Lab signed and CMYK inverted; those with alpha may be premultiplied.
   * Those of 16-bit words, except HSV and HLS, may be little-endian, and Gray16, RGB16, CMYK16 and
   * Lab16 half-range. Signed, inverted and half-range pixels are matched more slowly.
   *
   * Samples that a program holds as uint16_t values are little-endian on this host, and so are
   * those that libtiff reads. Their layout needs kCMPixelLittleEndian, as in
   * `kCMLayoutRGB16 | kCMPixelLittleEndian`; without it each sample is read byte-swapped. */
  kCMLayoutGray8 = kCMModelGray | kCMPack1x8,
  kCMLayoutGrayAlpha8 = kCMModelGray | kCMPack2x8 | kCMPixelAlpha,
  kCMLayoutGray16 = kCMModelGray | kCMPack16,
  kCMLayoutGrayAlpha16 = kCMLayoutGray16 | kCMPixelAlpha,
  kCMLayoutRGB555 = kCMModelRGB | kCMPack555,
  kCMLayoutRGB565 = kCMModelRGB | kCMPack565,
  kCMLayoutRGB8 = kCMModelRGB | kCMPack3x8,
  kCMLayoutXRGB8 = kCMModelRGB | kCMPack4x8, /**< The first byte is unused. */
  kCMLayoutRGBA8 = kCMLayoutXRGB8 | kCMPixelAlpha,
  kCMLayoutARGB8 = kCMLayoutRGBA8 | kCMPixelAlphaFirst,
  kCMLayoutBGRA8 = kCMLayoutARGB8 | kCMPixelReversed,
  kCMLayoutRGB16 = kCMModelRGB | kCMPack3x16,
  kCMLayoutRGBX16 = kCMModelRGB | kCMPack4x16, /**< The last sample is unused. */
  kCMLayoutRGBA16 = kCMModelRGB | kCMPack4x16 | kCMPixelAlpha,
  kCMLayoutARGB16 = kCMLayoutRGBA16 | kCMPixelAlphaFirst,
  kCMLayoutCMYK8 = kCMModelCMYK | kCMPack4x8,
  kCMLayoutCMYK16 = kCMModelCMYK | kCMPack4x16,
  kCMLayoutLab8 = kCMModelLab | kCMPack3x8,
  kCMLayoutLab10 = kCMModelLab | kCMPack3x10,
  kCMLayoutLab16 = kCMModelLab | kCMPack3x16,
  kCMLayoutLabX16 = kCMModelLab | kCMPack4x16, /**< The last sample is unused. */
  kCMLayoutXYZ8 = kCMModelXYZ | kCMPack3x8,
  kCMLayoutXYZ10 = kCMModelXYZ | kCMPack3x10,
  kCMLayoutXYZ16 = kCMModelXYZ | kCMPack3x16,
  kCMLayoutHSV10 = kCMModelHSV | kCMPack3x10,
  kCMLayoutHSV16 = kCMModelHSV | kCMPack3x16,
  kCMLayoutHLS10 = kCMModelHLS | kCMPack3x10,
  kCMLayoutHLS16 = kCMModelHLS | kCMPack3x16,
  kCMLayoutYxy10 = kCMModelYxy | kCMPack3x10,
  kCMLayoutLuv10 = kCMModelLuv | kCMPack3x10,
  kCMLayout5Channel = kCMModel5Channel | kCMPack5x8,
  kCMLayout6Channel = kCMModel6Channel | kCMPack6x8,
  kCMLayout7Channel = kCMModel7Channel | kCMPack7x8,
  kCMLayout8Channel = kCMModel8Channel | kCMPack8x8,
  /** Add kCMPixelLittleEndian: the built-in CMM takes an index in host byte order either way. */
  kCMLayoutNamed32 = kCMModelNamed | kCMPack1x32,
  /** One bit a pixel, the first in the top bit of a row's first byte; set when out of gamut. */
  kCMLayoutGamut = kCMModelGamut | kCMPack1Bit,
};

/** Describes pixels that the caller owns. */
typedef struct CMBitmap {
  void* image; /**< The first byte of the first row. */
  int32_t width;
  int32_t height;
  int32_t rowBytes;  /**< From one row to the next; may be negative. */
  int32_t pixelSize; /**< In bits; may be more than the layout needs. */
  CMPixelLayout space;
  int32_t user1; /**< The caller's; copied along. */
  int32_t user2;
} CMBitmap;

/** Flags of a float bitmap. */
enum LUMIVANE_UNSIGNED {
  kCMFloatAlpha = 1,         /**< An alpha plane follows the colour planes; RGB and gray only. */
  kCMFloatPremultiplied = 2, /**< The colours are scaled by that plane, if there is one. */
};

/** Describes float samples that the caller owns, as planes that may be interleaved.
 *
 *  Device values, alpha, Y and the chromaticities run from 0 to 1, L* from 0 to 100, hue in
 *  degrees. */
typedef struct CMFloatBitmap {
  uint32_t version;   /**< 0. */
  float* buffers[16]; /**< The first sample of each channel. */
  uint32_t height;
  uint32_t width;
  int32_t rowStride; /**< In floats. */
  int32_t colStride; /**< In floats. */
  CMFourCC space;    /**< A kCMSpace constant of at most eight channels. */
  uint32_t flags;
} CMFloatBitmap;

#endif /* LUMIVANE_PIXELS_H */
