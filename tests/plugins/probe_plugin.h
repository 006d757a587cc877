// An image plug-in that does as the test says, and notes what it was given.
#pragma once

#include "lumivane/images.h"

struct Probe {
  CMStatus validation = kCMSuccess;
  CMFourCC imageSpace = kCMSpaceRGB;
  CMStatus spaceValidation = kCMSuccess;
  CMStatus writing = kCMSuccess;  // Answered after "new" has been written to the output.

  // Of the last MatchImage.
  CMProfileRef profiles[3] = {};
  icHeader firstHeader = {};
  uint32_t defaultSource = 0;
};
