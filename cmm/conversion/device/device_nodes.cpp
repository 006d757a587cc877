/*
 * Converts gray, RGB and CMYK samples into one another in place, with plain arithmetic. Each
 * formula struct states how many channels it reads and writes and converts one colour; the Convert
 * overloads pass the buffer to ConvertEntries, which calls the formula for each entry. Packed
 * bytes are spread over an array for the formula and packed again, while wider samples are changed
 * where they lie. Only the RGB to CMYK formula uses the runtime info, for its two curves.
 */
#include "cmm/conversion/device/device_nodes.h"

#include <algorithm>
#include <array>
#include <type_traits>

#include "cmm/conversion/curves/curve_kernels.h"
#include "cmm/conversion/curves/curve_node.h"

namespace lumivane::cmm {
namespace {

constexpr uint32_t kRGBChannels = 3;
constexpr uint32_t kCMYKChannels = 4;
constexpr uint32_t kBlackChannel = 3;
constexpr uint32_t kByteBits = 8;

// The caller's curve at a sample; the sample itself when there is no curve.
template <class Buffer>
int32_t ThroughCurve(const CMMConvNode* node, int32_t sample) {
  if (node == nullptr) return sample;
  // The cast is unchecked, so a curve node in the job must be a CMMConvLut.
  const CMMCurveBlock& curve = static_cast<const CMMConvLut*>(node)->Curve();
  if constexpr (std::is_same_v<Buffer, CMM8Bits>) {
    return static_cast<int32_t>(curve.byteToByte[sample]);
  } else {
    return CurveAt<Buffer>(curve.entries.data(), sample);
  }
}

template <class Buffer>
int32_t InRange(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, 0, Buffer::kOne));
}

template <class Formula, class Buffer>
void ConvertEntries(Buffer& buffer, const CMMRuntimeInfo* runtime, uint32_t stride,
                    uint32_t count) {
  const CMMRuntimeInfo job = runtime != nullptr ? *runtime : CMMRuntimeInfo();
  for (uint32_t i = 0; i < count; ++i) {
    if constexpr (std::is_same_v<Buffer, CMM8Bits>) {
      uint32_t& packed = buffer.words[i * CMM8Bits::kStride];
      std::array<int32_t, kCMYKChannels> color{};
      for (uint32_t c = 0; c < Formula::kInputs; ++c) {
        color[c] = static_cast<uint8_t>(packed >> c * kByteBits);
      }
      Formula::template Apply<Buffer>(color.data(), job);
      // Clearing the word drops inputs that have no output, such as the black byte after CMYK to
      // RGB. Each output must fit in a byte, or its high bits would run into the next channel.
      packed = 0;
      for (uint32_t c = 0; c < Formula::kOutputs; ++c) {
        packed |= static_cast<uint32_t>(color[c]) << c * kByteBits;
      }
    } else {
      Formula::template Apply<Buffer>(buffer.words + i * stride, job);
    }
  }
}

}  // namespace

struct GrayToRGBFormula {
  static constexpr uint32_t kInputs = 1;
  static constexpr uint32_t kOutputs = kRGBChannels;

  template <class Buffer, class Word>
  static void Apply(Word* color, const CMMRuntimeInfo&) {
    color[1] = color[2] = color[0];
  }
};

struct RGBToGrayFormula {
  static constexpr uint32_t kInputs = kRGBChannels;
  static constexpr uint32_t kOutputs = 1;

  // 0.30, 0.59 and 0.11, a little short.
  static constexpr int kWeightBits = 16;
  static constexpr std::array<int64_t, kInputs> kWeights = {19660, 38666, 7208};

  template <class Buffer>
  static void Apply(int32_t* color, const CMMRuntimeInfo&) {
    // Half a unit makes the shift round to nearest. The weights add up to 65534, yet three bytes
    // of 255 still give 16743938 >> 16 = 255.
    int64_t sum = (1 << kWeightBits) / 2;
    for (uint32_t c = 0; c < kInputs; ++c) sum += kWeights[c] * color[c];
    color[0] = InRange<Buffer>(sum >> kWeightBits);
  }
};

struct CMYKToRGBFormula {
  static constexpr uint32_t kInputs = kCMYKChannels;
  static constexpr uint32_t kOutputs = kRGBChannels;

  template <class Buffer>
  static void Apply(int32_t* color, const CMMRuntimeInfo&) {
    // With a kOne of 255, K = 55 leaves 200, so C = 100 gives 100, while C = 230 gives -30, which
    // is clipped to 0.
    const int64_t light = int64_t{Buffer::kOne} - color[kBlackChannel];
    for (uint32_t c = 0; c < kOutputs; ++c) color[c] = InRange<Buffer>(light - color[c]);
  }
};

struct RGBToCMYKFormula {
  static constexpr uint32_t kInputs = kRGBChannels;
  static constexpr uint32_t kOutputs = kCMYKChannels;

  template <class Buffer>
  static void Apply(int32_t* color, const CMMRuntimeInfo& job) {
    constexpr int64_t kFull = Buffer::kOne;
    // Gray must be taken before the loop overwrites the channels it depends on, and is clamped
    // because it goes into the curves. Without curves and with a kOne of 255, RGB 200, 150, 100
    // has gray 55 and becomes inks 0, 50, 100 and black 55.
    const int32_t gray = InRange<Buffer>(kFull - std::max({color[0], color[1], color[2]}));
    const int32_t removed = ThroughCurve<Buffer>(job.undercolorRemoval, gray);
    for (uint32_t c = 0; c < kInputs; ++c) color[c] = InRange<Buffer>(kFull - color[c] - removed);
    color[kBlackChannel] = ThroughCurve<Buffer>(job.blackGeneration, gray);
  }
};

template <class Formula>
void CMMConvDeviceTemplate<Formula>::Convert(CMM8Bits& buffer, CMMRuntimeInfo* runtime,
                                             uint32_t stride, uint32_t count) const {
  ConvertEntries<Formula>(buffer, runtime, stride, count);
}

template <class Formula>
void CMMConvDeviceTemplate<Formula>::Convert(CMMMinBits& buffer, CMMRuntimeInfo* runtime,
                                             uint32_t stride, uint32_t count) const {
  ConvertEntries<Formula>(buffer, runtime, stride, count);
}

template <class Formula>
void CMMConvDeviceTemplate<Formula>::Convert(CMMMaxBits& buffer, CMMRuntimeInfo* runtime,
                                             uint32_t stride, uint32_t count) const {
  ConvertEntries<Formula>(buffer, runtime, stride, count);
}

template <class Formula>
void CMMConvDeviceTemplate<Formula>::Convert(CMMFloatBits& buffer, CMMRuntimeInfo* runtime,
                                             uint32_t stride, uint32_t count) const {
  // The other formulas accept only int32_t samples, so this choice must be made at compile time.
  if constexpr (std::is_same_v<Formula, GrayToRGBFormula>) {
    ConvertEntries<Formula>(buffer, runtime, stride, count);
  } else {
    Fail(kCMUnsupportedLayout);
  }
}

template <class Formula>
uint32_t CMMConvDeviceTemplate<Formula>::GetMaxNofChannels() const {
  return std::max(Formula::kInputs, Formula::kOutputs);
}

// The formulas are defined here and the header declares these instantiations extern, so a new
// formula needs a line in both places.
template class CMMConvDeviceTemplate<GrayToRGBFormula>;
template class CMMConvDeviceTemplate<RGBToGrayFormula>;
template class CMMConvDeviceTemplate<RGBToCMYKFormula>;
template class CMMConvDeviceTemplate<CMYKToRGBFormula>;

}  // namespace lumivane::cmm
