/*
 * Supplies the gamma 1.8 curve with its inverse, and recognises and describes the sRGB curve. The
 * 1.8 tables are computed together on first use, and callers get references to the shared pair.
 * The sRGB part keeps no state: a stored curve is compared with the formula, and the same
 * constants fill the parametric description.
 */
#include "cmm/core/tags/standard_curves.h"

#include <cmath>

#include "platform/base/big_endian_reader.h"
#include "platform/base/immortal.h"

namespace lumivane::cmm {
namespace {

constexpr double kSRGBGamma = 2.4;
constexpr double kSRGBOffset = 0.055;
constexpr double kSRGBScale = 1.055;
constexpr double kSRGBToeEnd = 0.03928;
constexpr double kSRGBToeDivisor = 12.92;

double SRGBToLinear(double x) {
  return x > kSRGBToeEnd ? std::pow((x + kSRGBOffset) / kSRGBScale, kSRGBGamma)
                         : x / kSRGBToeDivisor;
}

class OnePointEightTables {
 public:
  OnePointEightTables() {
    SampleCurve(forwardBlock_.entries, [](double x) { return std::pow(x, kOnePointEight); });
    Finish(forwardBlock_);
    // The inversion works in place, so it starts from a copy of the finished forward entries.
    inverseBlock_.entries = forwardBlock_.entries;
    InvertLUT(inverseBlock_.entries);
    Finish(inverseBlock_);
  }

  static OnePointEightTables& Shared() {
    static constinit MadeOnce<OnePointEightTables> tables;
    return tables.Get([] { return OnePointEightTables(); });
  }

  CMMRef<CMMTable> Forward() { return CMMRef<CMMTable>::Share(&forward_); }
  CMMRef<CMMTable> Inverse() { return CMMRef<CMMTable>::Share(&inverse_); }

 private:
  // The lookups come last because they are made from the entries, which flattening may still
  // change.
  static void Finish(CMMCurveBlock& block) {
    FlattenEnds(block.entries);
    MakeLookups(block);
  }

  CMMCurveBlock forwardBlock_{};
  CMMCurveBlock inverseBlock_{};
  // Each table only points to the block beside it. The constructor can therefore fill the blocks
  // afterwards, but the object must stay where it was built.
  CMMTable forward_{&forwardBlock_, sizeof forwardBlock_};
  CMMTable inverse_{&inverseBlock_, sizeof inverseBlock_};
};

}  // namespace

CMMRef<CMMTable> CMMGetOnePointEightGammaTable() { return OnePointEightTables::Shared().Forward(); }

CMMRef<CMMTable> CMMGetInvOnePointEightGammaTable() {
  return OnePointEightTables::Shared().Inverse();
}

bool IsSRGBGammaCurve(ByteView entries) {
  constexpr size_t kFewestEntries = 128;
  constexpr double kTolerance = 0.0001;

  const size_t count = entries.size() / sizeof(uint16_t);
  // Also keeps count - 1, the divisor below, above zero.
  if (count < kFewestEntries) return false;
  BigEndianReader stored(entries);
  for (size_t i = 0; i < count; ++i) {
    const double expected = SRGBToLinear(static_cast<double>(i) / static_cast<double>(count - 1));
    // The tolerance is about 6.5 steps of 65535, which leaves room for rounding in the stored
    // entries.
    if (std::abs(stored.U16() / double{UINT16_MAX} - expected) > kTolerance) return false;
  }
  return true;
}

// Restates SRGBToLinear: (x + 0.055) / 1.055 becomes a * x + b, and the division by 12.92 a factor
// c for inputs up to d.
CMMFloatLutInfo SRGBLutInfo() {
  return {.kind = CMMFloatLutKind::kParametric,
          .functionType = kLinearToeFunction,
          .gamma = static_cast<float>(kSRGBGamma),
          .a = static_cast<float>(1 / kSRGBScale),
          .b = static_cast<float>(kSRGBOffset / kSRGBScale),
          .c = static_cast<float>(1 / kSRGBToeDivisor),
          .d = static_cast<float>(kSRGBToeEnd)};
}

}  // namespace lumivane::cmm
