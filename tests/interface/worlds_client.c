/* A C program that takes the generic profiles to matched colours, gamut bits, named colours and a
 * device link, with nothing but the public headers. Its only argument is a folder to write in. */
#include <lumivane/lumivane.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Counted by EXPECT; main turns it into the exit status. */
static int failures;

/* A failed check is reported and the program goes on, so later code runs even then. The loop makes
   the macro a single statement, usable after an if or a for without braces. */
#define EXPECT(condition)                                             \
  do {                                                                \
    if (!(condition)) {                                               \
      fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, #condition); \
      ++failures;                                                     \
    }                                                                 \
  } while (0)

#define EXPECT_OK(call) EXPECT((call) == kCMSuccess)

enum { kColors = 4, kTolerance = 2 /* 8-bit levels */ };

/* White, a mid gray and a skin tone print on any press; a full blue prints on none. */
static const uint8_t kRGB[kColors][3] = {
    {255, 255, 255}, {128, 128, 128}, {204, 153, 128}, {0, 0, 255}};
/* Colour i has the bit 0x80 >> i, so the fourth, i = 3, gives 0x10. */
static const uint8_t kOutside = 0x10; /* the fourth colour; the first is the top bit */

/* The factor 257 takes an 8-bit level to 16 bits (255 * 257 = 65535), so the tolerance is 2 * 257
   = 514. */
static int Near(uint16_t found, uint16_t expected) {
  return abs((int)found - (int)expected) <= kTolerance * 257;
}

/* The fourth word stays zero from the memset, as RGB fills three. A level of 128 becomes 128 * 257
   = 0x8080. */
static void FillList(CMColor list[kColors]) {
  memset(list, 0, kColors * sizeof list[0]);
  for (int i = 0; i < kColors; ++i) {
    for (int c = 0; c < 3; ++c) list[i].words[c] = (uint16_t)(kRGB[i][c] * 257);
  }
}

/* Describes one row without copying it, so the pixels must outlive the bitmap. Four bytes a pixel
   give 16 bytes a row and a pixel size of 32 bits. */
static CMBitmap Row(void* pixels, int32_t bytesPerPixel, CMPixelLayout layout) {
  CMBitmap bitmap = {pixels, kColors, 1, kColors * bytesPerPixel, 8 * bytesPerPixel, layout, 0, 0};
  return bitmap;
}

/* The steps follow the fixed part of the record, so the size is the offset of the first plus two
   steps. Fields not set here are zero from calloc. The caller frees the set and still closes both
   profiles itself. */
static NCMConcatProfileSet* PairSet(CMProfileRef source, CMProfileRef destination) {
  NCMConcatProfileSet* set =
      calloc(1, offsetof(NCMConcatProfileSet, profileSpecs) + 2 * sizeof(ConcatProfileSpec));
  if (set == NULL) abort();
  set->flagsMask = UINT32_MAX;
  set->count = 2;
  /* Relative intent maps the white of the source to the paper, which is why MatchAndCheck can
     demand no ink at all for the first colour. */
  set->profileSpecs[0].renderingIntent = kCMIntentRelative;
  set->profileSpecs[0].transformTag = kCMTransformDeviceToPCS;
  set->profileSpecs[0].profile = source;
  set->profileSpecs[1].renderingIntent = kCMIntentRelative;
  set->profileSpecs[1].transformTag = kCMTransformPCSToDevice;
  set->profileSpecs[1].profile = destination;
  return set;
}

/* Lists and 8-bit bitmaps give the same inks and the same gamut bits. */
static void MatchAndCheck(CMColorWorld toPress, CMColor inks[kColors]) {
  FillList(inks);
  EXPECT_OK(CWMatchColors(toPress, inks, kColors));
  for (int c = 0; c < 4; ++c) EXPECT(inks[0].words[c] == 0); /* paper */

  uint8_t rgb[kColors * 3];
  uint8_t cmyk[kColors * 4];
  memcpy(rgb, kRGB, sizeof rgb);
  CMBitmap source = Row(rgb, 3, kCMLayoutRGB8);
  CMBitmap destination = Row(cmyk, 4, kCMLayoutCMYK8);
  EXPECT_OK(CWMatchBitmap(toPress, &source, NULL, NULL, &destination));
  for (int i = 0; i < kColors; ++i) {
    /* Bytes are widened by 257 to compare them with the 16-bit inks from the list. */
    for (int c = 0; c < 4; ++c) EXPECT(Near(cmyk[4 * i + c] * 257, inks[i].words[c]));
  }

  /* Matching overwrote the first list with inks, so the check needs a fresh one in RGB. */
  CMColor colors[kColors];
  FillList(colors);
  /* Starting from all ones shows that the bits of the three printable colours are cleared, and the
     four unused low bits too. */
  uint8_t bits = 0xFF;
  EXPECT_OK(CWCheckColors(toPress, colors, kColors, &bits));
  EXPECT(bits == kOutside);
  /* Set again, or the answer of the list check could pass for that of the bitmap check. */
  bits = 0xFF;
  /* Four pixels of one bit each fit in a row of a single byte. */
  CMBitmap result = {&bits, kColors, 1, 1, 1, kCMLayoutGamut, 0, 0};
  EXPECT_OK(CWCheckBitmap(toPress, &source, NULL, NULL, &result));
  EXPECT(bits == kOutside);
}

/* Writes the most significant byte first and returns the place after it: 0x1234 in two bytes gives
   0x12, 0x34. */
static uint8_t* Put(uint8_t* at, uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) *at++ = (uint8_t)(value >> (8 * i));
  return at;
}

/* Fills a field of 32 bytes, padded with zeros. The name must be shorter than that to keep a
   closing zero. */
static uint8_t* PutName(uint8_t* at, const char* name) {
  memset(at, 0, 32);
  memcpy(at, name, strlen(name));
  return at + 32;
}

/* A list of two colours, given in Lab (the older 16-bit encoding) and in RGB. */
static CMProfileRef NamedColors(void) {
  /* The 84 bytes are five numbers of four bytes (type, reserved, flags, count, device channels)
     and two names of 32, the prefix and suffix. A colour takes a name, three Lab words and three
     device words, 44 bytes, so the tag has 172. */
  enum { kSize = 84 + 2 * (32 + 6 + 6) };
  const double lab[2][3] = {{54.29, 80.81, 69.89}, {100, 0, 0}}; /* the red and white of sRGB */
  uint8_t tag[kSize];
  uint8_t* at = Put(tag, LUMIVANE_FOURCC('n', 'c', 'l', '2'), 4);
  at = Put(at, 0, 4);
  at = Put(at, 0, 4);
  at = Put(at, 2, 4);
  at = Put(at, 3, 4);
  at = PutName(PutName(at, ""), "");
  for (int i = 0; i < 2; ++i) {
    at = PutName(at, i == 0 ? "Red" : "White");
    /* In this encoding L = 100 is 0xFF00, hence 65280 / 100 = 652.8 a unit; a and b are shifted by
       128, so 0 becomes 0x8000. Adding 0.5 rounds to the nearest. */
    at = Put(at, (uint32_t)(lab[i][0] * 652.8 + 0.5), 2);
    for (int c = 1; c < 3; ++c) at = Put(at, (uint32_t)((lab[i][c] + 128) * 256 + 0.5), 2);
    for (int c = 0; c < 3; ++c) at = Put(at, c == 0 || i == 1 ? 0xFFFF : 0, 2);
  }

  CMProfileRef profile = NULL;
  EXPECT_OK(CMNewProfile(&profile, NULL));
  icHeader header;
  /* The header is read, changed and written back, so that its other fields keep their values. */
  EXPECT_OK(CMGetProfileHeader(profile, &header));
  header.deviceClass = kCMClassNamedColor;
  header.dataSpace = kCMSpaceRGB;
  header.connectionSpace = kCMSpaceLab;
  EXPECT_OK(CMSetProfileHeader(profile, &header));
  EXPECT_OK(CMSetProfileElement(profile, kCMTagNamedColors, kSize, tag));
  return profile;
}

static void UseNamedColors(CMProfileRef srgb) {
  CMProfileRef named = NamedColors();
  CMColorWorld fromIndex = NULL;
  EXPECT_OK(NCWNewColorWorld(&fromIndex, named, srgb));
  /* Indices count from 1: Red is 1, White is 2, and 3 lies just past the list. */
  CMColor color = {.index = 1};
  EXPECT_OK(CWMatchColors(fromIndex, &color, 1));
  EXPECT(Near(color.rgb.red, 0xFFFF) && Near(color.rgb.green, 0) && Near(color.rgb.blue, 0));
  /* The match left RGB in the same storage, so the index has to be set again. */
  color.index = 3;
  EXPECT(CWMatchColors(fromIndex, &color, 1) == kCMNamedColorNotFound);

  CMColorWorld toIndex = NULL;
  EXPECT_OK(NCWNewColorWorld(&toIndex, srgb, named));
  /* Neither colour is in the list; the nearer entry should be chosen. */
  CMColor reddish = {.rgb = {230 * 257, 20 * 257, 40 * 257}};
  CMColor light = {.rgb = {240 * 257, 235 * 257, 250 * 257}};
  EXPECT_OK(CWMatchColors(toIndex, &reddish, 1));
  EXPECT_OK(CWMatchColors(toIndex, &light, 1));
  EXPECT(reddish.index == 1 && light.index == 2);

  CWDisposeColorWorld(toIndex);
  CWDisposeColorWorld(fromIndex);
  CMCloseProfile(named);
}

/* The link, written to a file and opened again, gives the colours of the world it was made of. */
static void LinkAgain(NCMConcatProfileSet* set, const CMColor inks[kColors], const char* folder) {
  CMProfileLocation file;
  memset(&file, 0, sizeof file);
  file.kind = kLocationPath;
  snprintf(file.body.path, sizeof file.body.path, "%s/link.icc", folder);
  /* The result is ignored, as there may be no such file. */
  remove(file.body.path); /* from an earlier run */

  CMProfileRef link = NULL;
  EXPECT_OK(NCWNewLinkProfile(&link, &file, set, NULL, NULL));
  /* Closed and opened again so that the colours below come from what was written to the file. */
  CMCloseProfile(link);
  link = NULL;
  EXPECT_OK(CMOpenProfile(&link, &file));

  /* A set of one profile is enough, as the link holds the whole way from RGB to inks. */
  CMConcatProfileSet alone = {0, 1, {link}};
  CMColorWorld linked = NULL;
  EXPECT_OK(CWConcatColorWorld(&linked, &alone));
  CMColor colors[kColors];
  FillList(colors);
  EXPECT_OK(CWMatchColors(linked, colors, kColors));
  for (int i = 0; i < kColors; ++i) {
    for (int c = 0; c < 4; ++c) EXPECT(Near(colors[i].words[c], inks[i].words[c]));
  }
  CWDisposeColorWorld(linked);
  CMCloseProfile(link);
}

int main(int argc, char** argv) {
  /* Status 2 means wrong usage, 1 a failed check and 0 success. */
  if (argc != 2) return 2;
  CMProfileRef srgb = NULL;
  CMProfileRef press = NULL;
  EXPECT_OK(CMGetDefaultProfileBySpace(kCMSpaceStandardRGB, &srgb));
  EXPECT_OK(CMGetDefaultProfileBySpace(kCMSpaceCMYK, &press));
  /* What follows needs both profiles, so a failure ends the run here. */
  if (failures != 0) return 1;

  NCMConcatProfileSet* set = PairSet(srgb, press);
  CMColorWorld toPress = NULL;
  EXPECT_OK(NCWConcatColorWorld(&toPress, set, NULL, NULL));
  CMColor inks[kColors];
  /* Fills the inks, which LinkAgain later takes as the expected colours, so the order of these
     calls matters. */
  MatchAndCheck(toPress, inks);
  UseNamedColors(srgb);
  LinkAgain(set, inks, argv[1]);

  CWDisposeColorWorld(toPress);
  free(set);
  CMCloseProfile(press);
  CMCloseProfile(srgb);
  return failures == 0 ? 0 : 1;
}
