// Powers with one exponent, several times as fast as std::pow and with the same float results.
//
// A base is a power of two, times the middle of one of the pieces into which an octave is cut,
// times a number near 1. The powers of the first two are looked up, and that of the third is a
// short series. This estimate nearly always decides which float is nearest; else std::pow does.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <limits>

namespace lumivane::cmm {

class FloatPower {
 public:
  explicit FloatPower(double exponent);

  // The float nearest to `base` to the power of the exponent, plus `lift`. A power of a negative
  // base counts as 0 where it has no real value. Adding -0 changes nothing.
  float Of(double base, double lift = -0.0) const {
    const auto bits = std::bit_cast<uint64_t>(base);
    const uint64_t octave = (bits >> kFractionBits) - (kExponentBias + kLowestOctave);
    if (octave < octaves_) [[likely]] {
      const double estimate = octavePowers_[octave] * WithinOctave(bits & kFractionMask);
      const auto low = static_cast<float>(estimate * (1 - kTolerance) + lift);
      const auto high = static_cast<float>(estimate * (1 + kTolerance) + lift);
      if (low >= high) [[likely]] {
        return low;
      }
    }
    return Exactly(base, lift);
  }

 private:
  static constexpr int kFractionBits = std::numeric_limits<double>::digits - 1;
  static constexpr uint64_t kFractionMask = (uint64_t{1} << kFractionBits) - 1;
  static constexpr int kExponentBias = std::numeric_limits<double>::max_exponent - 1;

  static constexpr int kLowestOctave = -28;
  static constexpr int kOctaves = 32;
  static constexpr int kPieceBits = 6;
  static constexpr int kPieces = 1 << kPieceBits;

  // The series is summed within 2^-7 of 1. For exponents from 0 to kLargestExponent no coefficient
  // after those kept is above 1, so the terms left out come to little more than 2^-35.
  static constexpr int kSeriesTerms = 5;
  static constexpr double kLargestExponent = kSeriesTerms;
  static constexpr double kTolerance = 0x1p-34;

  struct Piece {
    double reciprocal;  // of its middle
    double power;
  };

  // The power of the number from 1 to 2 that has these fraction bits.
  double WithinOctave(uint64_t fraction) const {
    const Piece& piece = pieces_[fraction >> (kFractionBits - kPieceBits)];
    const auto base = std::bit_cast<double>(fraction | std::bit_cast<uint64_t>(1.0));
    const double x = base * piece.reciprocal - 1;
    const double square = x * x;
    return piece.power * (series_[0] + series_[1] * x +
                          square * (series_[2] + series_[3] * x + series_[4] * square));
  }

  float Exactly(double base, double lift) const;

  double exponent_;
  uint64_t octaves_ = 0;  // none for an exponent that the series does not serve
  std::array<double, kOctaves> octavePowers_{};
  std::array<Piece, kPieces> pieces_{};
  std::array<double, kSeriesTerms> series_{};  // of (1 + x) to the exponent
};

}  // namespace lumivane::cmm
