#include "services/postscript/input/primaries.h"

#include <algorithm>
#include <cmath>

#include "manager/profile/profile.h"
#include "manager/profile/simple_tags.h"
#include "platform/base/numeric.h"

namespace lumivane::postscript {
namespace {

// Makers of profiles round D50 in several ways.
bool IsD50(const White& white) {
  constexpr double kTolerance = 0.001;
  return std::ranges::equal(white, kD50, [](CMFixed stored, double exact) {
    return std::abs(FixedToDouble(stored) - exact) < kTolerance;
  });
}

}  // namespace

Primaries::Primaries(CMProfileRef profile) : profile_(profile), white_(MediaWhite(profile)) {
  if (ReadHeader(profile).renderingIntent == kCMIntentAbsolute) return;
  method_ = kCMAdaptByBradford;
  Attempt([&] { toD50_ = GetChadData(profile); });
  if (!toD50_ || !IsD50(white_)) return;

  // Such a white was adapted along with the colorants. Left behind, it would tint every gray,
  // unless the device's own white is D50 as well.
  const White unadapted = CheckedWhite(FromD50({white_[0], white_[1], white_[2]}));
  if (!IsD50(unadapted)) white_ = unadapted;
}

std::array<CMFixed, 3> Primaries::Colorant(icTagSignature tag) const {
  const icXYZNumber xyz = FromD50(GetXYZData(profile_, tag));
  return {xyz.X, xyz.Y, xyz.Z};
}

icXYZNumber Primaries::FromD50(const icXYZNumber& xyz) const {
  const Vector3 source = {FixedToDouble(xyz.X), FixedToDouble(xyz.Y), FixedToDouble(xyz.Z)};
  const Vector3 white = {FixedToDouble(white_[0]), 1, FixedToDouble(white_[2])};
  Vector3 adapted{};
  Check(CMConvertDoubleXYZFromD50(source.data(), white.data(), adapted.data(), method_,
                                  toD50_ ? toD50_->front().data() : nullptr));
  const auto fixed = [](double value) { return CheckedFixed(value * kFixedOne + 0.5); };
  return {fixed(adapted[0]), fixed(adapted[1]), fixed(adapted[2])};
}

}  // namespace lumivane::postscript
