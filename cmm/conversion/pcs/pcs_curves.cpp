/*
 * Builds the curves between XYZ and lightness and between the two Lab encodings, as tables of
 * kCurveEntries samples in which kCurveOne stands for 1.0. An Init function fills a block from a
 * formula. CurveForWhite then either hands out a set shared by the process, for D50, or fills a
 * new table in the caller's memory. The Lab encodings differ by a plain factor, so their curves
 * need no white and are always shared. RescaleLChannel applies the same factor directly to 16-bit
 * values.
 */
#include "cmm/conversion/pcs/pcs_curves.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "cmm/core/runtime/samples.h"
#include "platform/base/immortal.h"
#include "platform/base/numeric.h"
#include "platform/math/adaptation.h"

namespace lumivane::cmm {
namespace {

// The CIE lightness function is a cube root, with a straight piece up to L* 8.
constexpr double kToeLightness = 8;
// The two pieces meet at L* 8: the slope times 216 / 24389 is 216 / 27 = 8, and the cube root
// there is 6 / 29, which gives 116 * 6 / 29 - 16 = 8.
constexpr double kToeSlope = 24389.0 / 27;
constexpr double kToeLuminance = 216.0 / 24389;
constexpr double kWhiteLightness = 100;

// 257 / 256 and its inverse, in 8.24.
constexpr int64_t kLegacyToPCSFactor = 0x1010000;
constexpr int64_t kPCSToLegacyFactor = 0xFF00FF;

double LightnessOf(double luminance) {
  return luminance > kToeLuminance ? 116 * std::cbrt(luminance) - 16 : kToeSlope * luminance;
}

double LuminanceOf(double lightness) {
  return lightness > kToeLightness ? std::pow((lightness + 16) / 116, 3) : lightness / kToeSlope;
}

// As a part of the channel's range.
double WhiteComponent(const icXYZNumber& white, uint32_t channel) {
  // XYZ 1.0 lies near the middle of the coded range, so the D50 X of 0.9642 becomes about 0.48.
  return FixedToDouble(Components(white).at(channel)) * FixedToDouble(kXYZCodingRange);
}

template <class Function>
void Tabulate(CMMCurveBlock& block, Function function) {
  for (int32_t i = 0; i < kCurveEntries; ++i) {
    block.entries[i] =
        RoundToInteger(function(static_cast<double>(i) / kCurveSegments) * kCurveOne);
  }
  MakeLookups(block);
}

void InitXYZToLabLut(CMMCurveBlock& block, const icXYZNumber& white, uint32_t channel) {
  const double full = WhiteComponent(white, channel);
  // Dividing by `full` makes the input relative to the white. For a white Y of 1.0 an input of 1.0
  // is about twice the white, and the result is about 1.30.
  Tabulate(block, [&](double input) { return LightnessOf(input / full) / kWhiteLightness; });
}

void InitLabToXYZLut(CMMCurveBlock& block, const icXYZNumber& white, uint32_t channel) {
  const double full = WhiteComponent(white, channel);
  Tabulate(block, [&](double input) {
    // An input of 255 / 512 is L* 100 and gives `full`. An input of 1.0 is about L* 201, whose
    // luminance of some 6.5 times the white exceeds the coded range, hence the limit of 1.0.
    return std::min(LuminanceOf(input / kLightnessInputScale * kWhiteLightness) * full, 1.0);
  });
  if (channel == 0) return;

  // A lightness that misses 100 by a rounding error still gives the white's Y and Z.
  constexpr auto kWhiteEntry = static_cast<size_t>(kLightnessInputScale * kCurveSegments);
  block.entries[kWhiteEntry - 1] = block.entries[kWhiteEntry + 1] = block.entries[kWhiteEntry];
}

void InitLegacyLabLut(CMMCurveBlock& block, int64_t factor) {
  for (int32_t i = 0; i < kCurveEntries; ++i) {
    // The factor is 64 bits wide, so the product is too, and half a segment is added for rounding.
    // Going to version 4, inputs above 256 / 257 would pass 1.0, which the next line prevents.
    const int64_t entry = (i * factor + kCurveSegments / 2) / kCurveSegments;
    block.entries[i] = static_cast<int32_t>(std::min<int64_t>(entry, kCurveOne));
  }
  MakeLookups(block);
}

// A curve for the life of the process. Its tables are static, so no world ever writes to them.
class SharedCurve {
 public:
  template <class Init, class... Arguments>
  explicit SharedCurve(Init init, const Arguments&... arguments) {
    init(block_, arguments...);
    std::ranges::transform(block_.entries, floats_.begin(),
                           [](int32_t entry) { return static_cast<float>(entry) / kCurveOne; });
  }

  PCSCurve Get() {
    return {CMMRef<CMMTable>::Share(&table_),
            {.floatTable = CMMRef<CMMTable>::Share(&floatTable_)}};
  }

 private:
  // The tables below point into block_ and floats_ of this same object, so it must stay where it
  // was built: a copy's tables would still point into the original.
  CMMCurveBlock block_{};
  std::array<float, kCurveEntries> floats_{};
  CMMTable table_{&block_, sizeof block_};
  CMMTable floatTable_{floats_.data(), sizeof floats_};
};

// Each Init function gets its own set, and making a set fills all three channels at once.
template <auto Init>
struct D50Curves {
  std::array<SharedCurve, 3> channels = {SharedCurve(Init, kFixedD50, 0),
                                         SharedCurve(Init, kFixedD50, 1),
                                         SharedCurve(Init, kFixedD50, 2)};
};

template <auto Init>
PCSCurve CurveForWhite(const icXYZNumber& white, uint32_t channel, CMMMemMgr& memory) {
  // Only an exact match of all three components takes the shared set, which leaves `memory`
  // unused. Any other white costs a new table per call.
  if (Components(white) == Components(kFixedD50)) {
    static constinit MadeOnce<D50Curves<Init>> shared;
    return shared.Get([] { return D50Curves<Init>(); }).channels.at(channel).Get();
  }
  const auto table = MakeCounted<CMMTable>(memory, sizeof(CMMCurveBlock), memory);
  // The table has to be filled before SampledLutInfo receives it.
  Init(table->CurveToFill(), white, channel);
  return {table, SampledLutInfo(*table, memory)};
}

}  // namespace

PCSCurve CreateXYZToLabLut(const icXYZNumber& white, uint32_t channel, CMMMemMgr& memory) {
  return CurveForWhite<InitXYZToLabLut>(white, channel, memory);
}

PCSCurve CreateLabToXYZLut(const icXYZNumber& white, uint32_t channel, CMMMemMgr& memory) {
  return CurveForWhite<InitLabToXYZLut>(white, channel, memory);
}

PCSCurve LegacyLabToPCSLut() {
  static constinit MadeOnce<SharedCurve> curve;
  return curve.Get([] { return SharedCurve(InitLegacyLabLut, kLegacyToPCSFactor); }).Get();
}

PCSCurve PCSToLegacyLabLut() {
  static constinit MadeOnce<SharedCurve> curve;
  return curve.Get([] { return SharedCurve(InitLegacyLabLut, kPCSToLegacyFactor); }).Get();
}

void RescaleLChannel(uint16_t* values, uint32_t count, uint32_t stride) {
  for (size_t i = 0; i < count; ++i) {
    uint16_t& value = values[i * stride];
    // Version 2 white comes out exact: 0xFF00 * 257 / 256 = 0xFFFF. From 0xFF01 on the result
    // would no longer fit 16 bits, so it stops at UINT16_MAX.
    value = std::min<int64_t>(value * kLegacyToPCSFactor / kCurveOne, UINT16_MAX);
  }
}

}  // namespace lumivane::cmm
