/*
 * Computes a test picture from pixel positions alone and writes it row by row through libtiff.
 * Sample picks the band by y and takes its hues from PureColour; DrawPicture scales the results to
 * bytes.
 */
#include "picture.h"

#include <math.h>
#include <tiffio.h>

enum { kWidth = 768, kHeight = 512, kPatchesTop = 384, kRampTop = 464, kChannels = 3, kHues = 6 };

/* One channel of the purest colour of `hue`, which runs from 0 to 6: red, green, blue, red. */
static double PureColour(double hue, int channel) {
  /* Distance around the circle of hues from the channel's own, which is 0, 2 or 4. Hue 1 is 1 away
     from both red and green, which gives yellow. */
  const double distance = fabs(fmod(hue + kHues + 3 - 2 * channel, kHues) - 3);
  return fmin(fmax(2 - distance, 0), 1);
}

static double Sample(int x, int y, int channel) {
  const double hue = (double)kHues * x / kWidth;
  if (y >= kRampTop) return (double)x / (kWidth - 1);
  if (y >= kPatchesTop) return PureColour(floor(hue), channel);
  const double depth = 2.0 * y / kPatchesTop;
  const double pure = PureColour(hue, channel);
  /* Depth 0 is white, 1 the pure colour at row 192, and almost 2 nearly black at row 383. */
  return depth < 1 ? 1 - depth * (1 - pure) : (2 - depth) * pure;
}

bool DrawPicture(const char* path) {
  TIFF* tiff = TIFFOpen(path, "w");
  if (tiff == NULL) return false;
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kWidth);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kHeight);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, kChannels);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);

  bool written = true;
  for (int y = 0; y < kHeight && written; ++y) {
    uint8_t row[kWidth][kChannels];
    for (int x = 0; x < kWidth; ++x) {
      for (int c = 0; c < kChannels; ++c) row[x][c] = (uint8_t)lround(UINT8_MAX * Sample(x, y, c));
    }
    written = TIFFWriteScanline(tiff, row, (uint32_t)y, 0) > 0;
  }
  /* TIFFClose returns nothing, so a failure to write the remaining data has to show here. */
  written = written && TIFFFlush(tiff);
  TIFFClose(tiff);
  return written;
}
