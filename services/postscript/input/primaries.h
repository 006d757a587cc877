#pragma once

#include <optional>

#include "services/colour/adaptation.h"
#include "services/postscript/input/whites.h"

namespace lumivane::postscript {

// The colours of a device with colorants, under its own white. The profile has them under D50.
class Primaries {
 public:
  explicit Primaries(CMProfileRef profile);

  const White& DeviceWhite() const { return white_; }
  std::array<CMFixed, 3> Colorant(icTagSignature tag) const;

 private:
  icXYZNumber FromD50(const icXYZNumber& xyz) const;

  CMProfileRef profile_;
  White white_;
  CMAdaptationMethod method_ = kCMAdaptByXYZScaling;
  std::optional<Matrix3> toD50_;  // The profile's own way, which goes before the method.
};

}  // namespace lumivane::postscript
