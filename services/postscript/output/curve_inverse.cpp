#include "services/postscript/output/curve_inverse.h"

#include <algorithm>
#include <span>

#include "platform/base/numeric.h"

namespace lumivane::postscript {
namespace {

constexpr size_t kLastEntry = 1023;
constexpr uint16_t kFull = UINT16_MAX;
constexpr double kEntriesPerValue = static_cast<double>(kLastEntry) / kFull;
constexpr double kRoundUp = 0.9999;

// As many falls as rises count as rising.
bool IsRising(std::span<const uint16_t> curve) {
  int64_t balance = 0;
  for (size_t i = 1; i < curve.size(); ++i) {
    if (curve[i] != curve[i - 1]) balance += curve[i] > curve[i - 1] ? 1 : -1;
  }
  return balance >= 0;
}

void MakeMonotonic(std::span<uint16_t> curve, bool rising) {
  for (size_t i = 1; i < curve.size(); ++i) {
    curve[i] = rising ? std::max(curve[i], curve[i - 1]) : std::min(curve[i], curve[i - 1]);
  }
}

// The input at which the curve takes `target`, between the sample `segment` and the next.
uint16_t InputOf(std::span<const uint16_t> curve, size_t segment, int32_t target) {
  const auto segments = static_cast<int64_t>(curve.size() - 1);
  const int64_t start = static_cast<int64_t>(segment) * kFixedOne / segments;
  const int64_t rise = curve[segment + 1] - curve[segment];
  const int64_t climbed = target - curve[segment];
  const int64_t within = rise == 0 ? 0 : climbed * kFixedOne / (segments * rise);
  return static_cast<uint16_t>(std::min<int64_t>(start + within, kFull));
}

}  // namespace

std::vector<uint16_t> InvertCurve(std::vector<uint16_t> curve) {
  const bool rising = IsRising(curve);
  MakeMonotonic(curve, rising);

  // Both directions are walked from the lowest value upwards.
  const size_t last = curve.size() - 1;
  const auto fromLowEnd = [&](size_t steps) { return curve[rising ? steps : last - steps]; };
  const auto firstReached = static_cast<size_t>(fromLowEnd(0) * kEntriesPerValue + kRoundUp);
  const auto lastReached = static_cast<size_t>(fromLowEnd(last) * kEntriesPerValue);

  std::vector<uint16_t> inverse(kLastEntry + 1, rising ? kFull : 0);
  std::fill_n(inverse.begin(), firstReached, rising ? 0 : kFull);
  size_t steps = 0;
  for (size_t entry = firstReached; entry <= lastReached; ++entry) {
    const auto target = static_cast<int32_t>((entry * kFull + inverse.size() / 2) / kLastEntry);
    while (steps + 1 < last && target > fromLowEnd(steps + 1)) ++steps;
    inverse[entry] = InputOf(curve, rising ? steps : last - 1 - steps, target);
  }
  return inverse;
}

}  // namespace lumivane::postscript
