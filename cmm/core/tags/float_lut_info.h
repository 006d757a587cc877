// A tone curve as the float precision sees it.
#pragma once

#include "cmm/core/tags/table.h"

namespace lumivane::cmm {

enum class CMMFloatLutKind : uint32_t { kSampled = 0, kParametric = 1 };

// The function types of a 'para' tag.
enum CMMFunctionType : int32_t {
  kNoFunction = -1,
  kPowerFunction = 0,            // x^g
  kCutOffFunction = 1,           // (ax + b)^g from -b/a on, 0 below
  kRaisedCutOffFunction = 2,     // (ax + b)^g + c from -b/a on, c below
  kLinearToeFunction = 3,        // (ax + b)^g from d on, cx below
  kRaisedLinearToeFunction = 4,  // (ax + b)^g + e from d on, cx + f below
};

struct CMMFloatLutInfo {
  CMMFloatLutKind kind = CMMFloatLutKind::kSampled;
  int32_t functionType = kNoFunction;
  CMMRef<CMMTable> floatTable = nullptr;  // kCurveEntries floats; only for the sampled kind
  float gamma = 0;
  float a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;  // 0 where the function type has no use for them
};

// Describes a curve block by its samples.
CMMFloatLutInfo SampledLutInfo(const CMMTable& curve, CMMMemMgr& memory);

// Describes x^gamma.
CMMFloatLutInfo PowerLutInfo(float gamma);

// The description of the inverse of a parametric curve.
CMMFloatLutInfo InvertFloatParametricLUT(const CMMFloatLutInfo& forward);

}  // namespace lumivane::cmm
