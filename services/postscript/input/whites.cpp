#include "services/postscript/input/whites.h"

#include <algorithm>

#include "manager/profile/simple_tags.h"
#include "platform/base/numeric.h"

namespace lumivane::postscript {
namespace {

// Normalising divides by Y without these low bits.
constexpr int kDroppedBits = 3;
constexpr CMFixed kSmallestComponent = 1 << kDroppedBits;

}  // namespace

White CheckedWhite(const icXYZNumber& xyz) {
  const White white = {xyz.X, xyz.Y, xyz.Z};
  Require(std::ranges::min(white) >= kSmallestComponent, kCMMalformedProfile);
  return white;
}

White Illuminant(const icHeader& header) { return CheckedWhite(header.illuminant); }

White MediaWhite(CMProfileRef profile) {
  return CheckedWhite(GetXYZData(profile, kCMTagWhitePoint));
}

White WhiteOfIntent(CMProfileRef profile, const icHeader& header) {
  return header.renderingIntent == kCMIntentAbsolute ? MediaWhite(profile) : Illuminant(header);
}

White Normalised(const White& white) {
  const auto scaled = [&](int64_t component) {
    const int64_t quotient = component * (kFixedOne >> kDroppedBits) / (white[1] >> kDroppedBits);
    return CheckedFixed(static_cast<double>(quotient));
  };
  return CheckedWhite({scaled(white[0]), kFixedOne, scaled(white[2])});
}

std::array<CMFixed, 3> Ratios(const White& to, const White& from) {
  const auto ratio = [&](size_t i) {
    return CheckedFixed(static_cast<double>(to[i]) / from[i] * kFixedOne);
  };
  return {ratio(0), ratio(1), ratio(2)};
}

CMFixed CheckedFixed(double steps) {
  const auto whole = SaturatingCast<int64_t>(steps);
  Require(std::in_range<CMFixed>(whole), kCMMalformedProfile);
  return static_cast<CMFixed>(whole);
}

}  // namespace lumivane::postscript
