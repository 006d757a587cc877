// The arithmetic of table interpolation at each working precision: how a sample finds its cell,
// how values are blended, and how a 16-bit value of the table becomes a sample.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cmm/conversion/table_input.h"
#include "cmm/core/runtime/samples.h"
#include "platform/base/numeric.h"

namespace lumivane::cmm {

// A sample's place along one input.
struct GridPosition {
  size_t index;
  uint32_t fraction;  // of the way to the next grid point
};

template <class Buffer, int FractionBits>
struct FixedFormat {
  using Word = typename Buffer::Word;
  static constexpr int kFractionBits = FractionBits;
  static constexpr uint32_t kStep = 1U << FractionBits;
  static constexpr uint32_t kHalfStep = kStep / 2;

  // `cells` is one less than the grid's points. 1.0 lies on the last point, with fraction 0.
  static GridPosition Locate(Word sample, uint32_t cells) {
    constexpr int kSpareBits = Buffer::kBits - FractionBits;
    const size_t position =
        (size_t{cells} * TableInput<Buffer>(sample) + (1U << kSpareBits) / 2) >> kSpareBits;
    return {position / kStep, static_cast<uint32_t>(position % kStep)};
  }

  static uint32_t NearestIndex(Word sample, uint32_t cells) {
    return (cells * TableInput<Buffer>(sample) + Buffer::kOne / 2) >> Buffer::kBits;
  }

  static int32_t Lerp(int32_t from, int32_t to, uint32_t fraction) {
    const int32_t change = (to - from) * static_cast<int32_t>(fraction);
    return from + ((change + static_cast<int32_t>(kHalfStep)) >> FractionBits);
  }
};

// `FromSum` takes table values times weights that add up to kStep, plus kSumBias.
template <class Buffer>
struct CLUTFormat;

template <>
struct CLUTFormat<CMMMinBits> : FixedFormat<CMMMinBits, 12> {
  static Word FromValue(uint32_t value) { return static_cast<Word>((value + 8) >> 4); }

  // Both roundings at once: of the sum to a table value, and of that to a sample.
  static constexpr uint32_t kSumBias = kHalfStep + 8 * kStep;
  static Word FromSum(uint32_t sum) { return static_cast<Word>(sum / kStep >> 4); }
};

template <>
struct CLUTFormat<CMMMaxBits> : FixedFormat<CMMMaxBits, 15> {
  // Repeats the value's high bits below it, so that 65535 gives exactly 1.0.
  static Word FromValue(uint32_t value) {
    return static_cast<Word>((value << 8) + ((value + 0x80) >> 8));
  }

  static constexpr uint32_t kSumBias = kHalfStep;
  static Word FromSum(uint32_t sum) { return FromValue(sum / kStep); }
};

template <>
struct CLUTFormat<CMMFloatBits> : CLUTFormat<CMMMaxBits> {
  using Word = float;

  static GridPosition Locate(float sample, uint32_t cells) {
    return Max::Locate(ToMax(sample), cells);
  }
  static uint32_t NearestIndex(float sample, uint32_t cells) {
    return Max::NearestIndex(ToMax(sample), cells);
  }
  static float FromValue(uint32_t value) { return ToFloat(Max::FromValue(value)); }
  static float FromSum(uint32_t sum) { return ToFloat(Max::FromSum(sum)); }

 private:
  using Max = CLUTFormat<CMMMaxBits>;
  static constexpr float kScale = CMMMaxBits::kOne;

  static int32_t ToMax(float sample) {
    return static_cast<int32_t>(ClampReal(sample * kScale, 0.0F, kScale));
  }
  static float ToFloat(int32_t sample) { return static_cast<float>(sample) / kScale; }
};

}  // namespace lumivane::cmm
