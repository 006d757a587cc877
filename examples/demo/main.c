/* A client of the image operations.
 *
 *   demo IN.tif OUT.tif PROFILE   matches an image to a profile
 *   demo                          draws a picture in the current folder, separates and proofs it
 */
#include <lumivane/lumivane.h>
#include <stdio.h>
#include <stdlib.h>

#include "picture.h"

static const CMBoolean kReplace = 1;

/* Several statuses share a phrase, and the default also takes those that have no case, so the
   number that Check prints is what tells them apart. */
static const char* InWords(CMStatus status) {
  switch (status) {
    case kCMFileNotFound:
    case kCMBadLocation:
      return "there is no such file or folder";
    case kCMBadFileName:
      return "that is no usable file name";
    case kCMAccessRefused:
      return "access was refused, or the profile is cut short";
    case kCMCannotOpenFile:
      return "the file cannot be opened";
    case kCMFileExists:
      return "something else has that name";
    case kCMDiskFull:
      return "the disk is full";
    case kCMIOFailure:
      return "the image is damaged, or reading or writing it failed";
    case kCMOutOfMemory:
      return "there is not enough memory";
    case kCMEndOfData:
    case kCMMalformedProfile:
    case kCMInvalidProfile:
    case kCMTagNotFound:
      return "the profile is damaged, or is no ICC profile";
    case kCMNoImagePlugin:
      return "the image is not a TIFF file that can be read";
    case kCMUnsupportedLayout:
      return "only single-page, untiled, interleaved 8- or 16-bit gray, RGB and CMYK is handled";
    case kCMUnsuitableSourceProfile:
      return "the image's profile does not describe its pixels";
    case kCMUnsuitableDestinationProfile:
      return "the profile must be of a gray, RGB or (for an image without alpha) CMYK device";
    default:
      return "the colours cannot be converted between these profiles";
  }
}

/* Ends the program at the first failure, so the code after a call can rely on its result. Profiles
   still open are then left to the end of the process. The arguments complete one sentence, as in
   "Cannot open in.tif: there is no such file or folder". */
static void Check(CMStatus status, const char* action, const char* name) {
  if (status == kCMSuccess) return;
  fprintf(stderr, "Cannot %s %s: %s (status %d).\n", action, name, InWords(status), (int)status);
  exit(EXIT_FAILURE);
}

static FSSpec InputFile(const char* path) {
  FSSpec spec;
  Check(PXFileSpecFromPath(path, &spec), "open", path);
  return spec;
}

static FSSpec OutputFile(const char* path) {
  FSSpec spec;
  const CMStatus status = PXFileSpecFromPath(path, &spec);
  /* A result need not exist yet, so kCMFileNotFound passes and the spec is used all the same.
     Other failures, kCMBadLocation among them, still stop the program. */
  if (status != kCMFileNotFound) Check(status, "write", path);
  return spec;
}

/* The caller has to close the profile. */
static CMProfileRef GenericProfile(CMFourCC space) {
  CMProfileRef profile;
  Check(_CMGetProfileOfSuite(kCMSuiteGeneric, space, 0, &profile), "open", "a generic profile");
  return profile;
}

/* Prints the path that the spec leads to, not the argument as typed. Labels are padded to 12
   characters; the longest here take 11, which leaves a space before the path. */
static void Report(const char* label, const FSSpec* file) {
  char path[kPXPathCapacity];
  Check(PXFileSpecToPath(file, path, sizeof path), "find", "the result");
  printf("%-12s%s\n", label, path);
}

static void Match(const char* imagePath, const char* resultPath, const char* profilePath) {
  const FSSpec image = InputFile(imagePath);
  const FSSpec result = OutputFile(resultPath);
  const CMProfileLocation location = {kLocationFileSpec, {.file = InputFile(profilePath)}};
  CMProfileRef profile;
  Check(CMOpenProfile(&profile, &location), "open", profilePath);

  /* Without a source, the image's own profile is taken, or else the default of its space. */
  const CMStatus status =
      CMMatchImage(&image, &result, kReplace, kCMQualityNormal, NULL, kCMIntentPerceptual, profile);
  /* InputFile has already found the image, so a missing file at this point is put down to the
     result's path. */
  Check(status, status == kCMFileNotFound ? "write" : "match",
        status == kCMFileNotFound ? resultPath : imagePath);
  Report("Matched:", &result);
  CMCloseProfile(profile);
}

static void SeparateAndProof(void) {
  const char* name = "picture.tif";
  /* The picture must be on disk before InputFile looks for it, since a missing input ends the
     program. */
  Check(DrawPicture(name) ? kCMSuccess : kCMIOFailure, "write", name);
  const FSSpec picture = InputFile(name);
  const FSSpec separation = OutputFile("separation.tif");
  const FSSpec proof = OutputFile("soft-proof.tif");
  CMProfileRef screen = GenericProfile(kCMSpaceStandardRGB);
  CMProfileRef press = GenericProfile(kCMSpaceCMYK);

  /* Comes before the two conversions, which name no source, so that they start from the screen
     profile and not from a default. */
  Check(CMEmbedImage(&picture, NULL, kReplace, screen), "embed a profile in", name);
  Report("Picture:", &picture);
  Check(CMMatchImage(&picture, &separation, kReplace, kCMQualityNormal, NULL, kCMIntentPerceptual,
                     press),
        "separate", name);
  Report("Separation:", &separation);
  /* Starts again from the picture, not from the separation: the press profile is the step in
     between and the screen profile the last. */
  Check(CMProofImage(&picture, &proof, kReplace, kCMQualityNormal, NULL, kCMIntentPerceptual, press,
                     screen),
        "proof", name);
  Report("Soft proof:", &proof);

  CMCloseProfile(press);
  CMCloseProfile(screen);
}

int main(int argc, char** argv) {
  /* The count includes the program's name, so 4 means three arguments. Failures inside either
     branch exit through Check, so the last return means success. */
  if (argc == 1) {
    SeparateAndProof();
  } else if (argc == 4) {
    Match(argv[1], argv[2], argv[3]);
  } else {
    fprintf(stderr, "usage: demo [IN.tif OUT.tif PROFILE]\n");
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}
