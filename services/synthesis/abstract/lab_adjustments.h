// The built-in edit: brightness, tint, hue and saturation, within a range of hues.
#pragma once

#include "platform/objects/containers.h"

namespace lumivane {

// A setting at L* 0, 50 and 100.
struct ByTone {
  double darks = 0;
  double mids = 0;
  double lights = 0;
};

// All 0 changes nothing. Angles are in degrees.
struct LabAdjustments {
  ByTone brightness;
  ByTone tint;
  double hue = 0;
  double saturation = 0;
  double limitHueMin = 0;
  double limitHueMax = 0;
};

LabAdjustments ReadLabAdjustments(const PXDictionary& keys);

// A CMLabEditProc whose reference constant is a LabAdjustments.
void _LabToLabValsProc(float* L, float* a, float* b, void* adjustments);

}  // namespace lumivane
