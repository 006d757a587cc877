#include "tools/generic_profiles/press.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "tools/icc/colorimetry.h"

namespace lumivane::press {
namespace {

constexpr size_t kInkCount = 4;
constexpr size_t kBlack = 3;

// The solid overprints. Bit 0 of the index is cyan, bit 1 magenta, bit 2 yellow, bit 3 black.
constexpr Vector3 kOverprints[] = {{100, 0, 0},  {58, -38, -51}, {51, 76, -2}, {26, 22, -46},
                                   {94, -5, 97}, {53, -67, 29},  {50, 70, 50}, {25, 1, 1},
                                   {18, 0, 1},   {12, -8, -11},  {12, 14, 2},  {9, 4, -7},
                                   {17, -2, 12}, {12, -11, 5},   {12, 11, 8},  {8, 0, 0}};

// How much a half-covering dot grows on the paper.
constexpr double kDotGain = 0.06;

// Light spreads in the paper, so the overprints mix by the square roots of their XYZ.
const auto& OverprintRoots() {
  static const auto roots = [] {
    std::array<Vector3, std::size(kOverprints)> result{};
    for (size_t i = 0; i < result.size(); ++i) {
      const Vector3 xyz = icc::LabToXYZ(kOverprints[i]);
      result[i] = {std::sqrt(xyz[0]), std::sqrt(xyz[1]), std::sqrt(xyz[2])};
    }
    return result;
  }();
  return roots;
}

// Black sets in gently below the light tones, and holds back from colourful ones.
double PreferredBlack(const Vector3& lab) {
  constexpr double kStartLightness = 75;
  constexpr double kSolidLightness = 10;
  constexpr double kChromaWithoutBlack = 70;
  constexpr double kEasing = 1.7;

  const double darkness =
      std::clamp((kStartLightness - lab[0]) / (kStartLightness - kSolidLightness), 0.0, 1.0);
  const double grayness = std::max(0.0, 1 - std::hypot(lab[1], lab[2]) / kChromaWithoutBlack);
  return std::pow(darkness, kEasing) * grayness;
}

double Total(const Inks& inks) { return std::accumulate(inks.begin(), inks.end(), 0.0); }

// What a separation keeps small, in Lab units. Lightness counts most, so that colours beyond the
// gamut lose chroma first; the black amount only decides between separations that match alike.
using Errors = std::array<double, 5>;
Errors ErrorsOf(const Inks& inks, const Vector3& target) {
  constexpr double kLightnessWeight = 2;
  constexpr double kBlackWeight = 8;
  constexpr double kExcessWeight = 100;

  const Vector3 lab = Print(inks);
  return {kLightnessWeight * (lab[0] - target[0]), lab[1] - target[1], lab[2] - target[2],
          kBlackWeight * (inks[kBlack] - PreferredBlack(target)),
          kExcessWeight * std::max(0.0, Total(inks) - kInkLimit)};
}

double Dot(const Errors& a, const Errors& b) {
  return std::inner_product(a.begin(), a.end(), b.begin(), 0.0);
}

// One damped least-squares step, solved ink by ink so that each stays between 0 and 1.
Inks Improved(const Inks& inks, const Vector3& target, double damping) {
  constexpr double kProbe = 1e-5;
  constexpr int kSweeps = 40;

  Errors errors = ErrorsOf(inks, target);
  std::array<Errors, kInkCount> slopes{};
  for (size_t ink = 0; ink < kInkCount; ++ink) {
    Inks probe = inks;
    probe[ink] += kProbe;
    std::ranges::transform(ErrorsOf(probe, target), errors, slopes[ink].begin(),
                           [](double moved, double here) { return (moved - here) / kProbe; });
  }

  Inks next = inks;
  for (size_t turn = 0; turn < kSweeps * kInkCount; ++turn) {
    const size_t ink = turn % kInkCount;
    const Errors& slope = slopes[ink];
    const double pull = Dot(slope, errors) + damping * (next[ink] - inks[ink]);
    const double step =
        std::clamp(next[ink] - pull / (Dot(slope, slope) + damping), 0.0, 1.0) - next[ink];
    next[ink] += step;
    for (size_t i = 0; i < errors.size(); ++i) errors[i] += slope[i] * step;
  }
  return next;
}

}  // namespace

Vector3 Print(const Inks& inks) {
  auto mix = OverprintRoots();
  size_t count = mix.size();
  for (size_t ink = kInkCount; ink-- > 0;) {
    const double area = inks[ink] + 4 * kDotGain * inks[ink] * (1 - inks[ink]);
    count /= 2;
    for (size_t i = 0; i < count; ++i) {
      for (size_t c = 0; c < 3; ++c) mix[i][c] += area * (mix[i + count][c] - mix[i][c]);
    }
  }
  const auto [x, y, z] = mix[0];
  return icc::XYZToLab({x * x, y * y, z * z});
}

Inks Separate(Vector3 lab) {
  constexpr int kSteps = 30;
  constexpr double kFirstGuessAtBlack = 0.65;  // of each coloured ink
  constexpr double kFirstDamping = 100;
  constexpr double kDampingAfterGain = 0.4;
  constexpr double kDampingAfterLoss = 8;

  lab[0] = std::max(lab[0], kBlackLightness);
  const auto cost = [&](const Inks& inks) {
    const Errors errors = ErrorsOf(inks, lab);
    return Dot(errors, errors);
  };

  const double start = std::clamp(kFirstGuessAtBlack * (1 - lab[0] / 100), 0.0, 1.0);
  Inks inks = {start, start, start, PreferredBlack(lab)};
  double damping = kFirstDamping;
  for (int step = 0; step < kSteps; ++step) {
    const Inks next = Improved(inks, lab, damping);
    const bool better = cost(next) < cost(inks);
    if (better) inks = next;
    damping *= better ? kDampingAfterGain : kDampingAfterLoss;
  }

  // The limit is only a steep cost above, so a little excess may be left.
  const double allowed = (kInkLimit - inks[kBlack]) / std::max(Total(inks) - inks[kBlack], 1.0);
  for (size_t ink = 0; ink < kBlack; ++ink) inks[ink] *= std::min(allowed, 1.0);
  return inks;
}

}  // namespace lumivane::press
