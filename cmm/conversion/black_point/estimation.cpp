#include "cmm/conversion/black_point/estimation.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "cmm/conversion/black_point/round_trip_fit.h"
#include "cmm/conversion/builder/conversion_manager.h"
#include "cmm/conversion/pcs/pcs_matrices.h"
#include "cmm/core/runtime/trace.h"
#include "lumivane/defaults.h"

namespace lumivane::cmm {
namespace {

constexpr int32_t kOne = CMMMaxBits::kOne;
constexpr int32_t kLightestBlack = kOne / 2;
// Where a* and b* are 0 in the encoding of the generic Lab profile.
constexpr int32_t kLegacyNeutral = kOne / 2;
constexpr uint32_t kCMYKChannels = 4;

// A round trip counts as straight when, above its first fifth, it stays within 4 units of L*.
constexpr double kShadowPart = 0.2;
constexpr int32_t kStraightTolerance = kOne / 25;

// The part of a round trip's rise that the parabola is fitted to.
struct Band {
  float low;
  float high;
};
constexpr Band kRelativeBand = {0.1F, 0.5F};
constexpr Band kPerceptualBand = {0.03F, 0.25F};

// In 8.24.
struct Lab {
  int32_t L;
  int32_t a;
  int32_t b;
};

double LightnessUnits(int32_t lightness) { return lightness * 100.0 / kOne; }
double ChromaUnits(int32_t value) { return (value - kLegacyNeutral) * 256.0 / kOne; }

// A profile set with room for two pairs of steps.
class EstimationSet {
 public:
  void AddPair(icRenderingIntent intent, CMProfileRef from, CMProfileRef to) {
    Add({intent, kCMTransformDeviceToPCS, from});
    Add({intent, kCMTransformPCSToDevice, to});
  }

  const NCMConcatProfileSet* Get() const { return &set_; }

 private:
  void Add(const ConcatProfileSpec& spec) {
    (set_.count == 0 ? set_.profileSpecs[0] : more_.at(set_.count - 1)) = spec;
    ++set_.count;
  }

  // The flags ask for no compensation, or estimating would never end.
  NCMConcatProfileSet set_ = {.cmm = 0,
                              .flags = kCMFlagNoGamutCheck | kCMQualityBest << kCMFlagQualityShift,
                              .flagsMask = UINT32_MAX,
                              .count = 0,
                              .profileSpecs = {}};
  std::array<ConcatProfileSpec, 3> more_{};  // continues the set's array
};

// A short-lived chain that ends in Lab.
struct EstimationTransform {
  struct Dispose {
    void operator()(CMMConvNode* head) const { DisposeSequence(head); }
  };

  void Run(CMMMaxBits& buffer, uint32_t count) const {
    CMMRuntimeInfo runtime;
    RunChain(chain.get(), buffer, &runtime, channels, count);
  }

  // What becomes of the colour with `first` in channel 0 and `others` in all the rest.
  Lab Convert(int32_t first, int32_t others) const {
    CMMMaxBits sample{};
    std::fill_n(sample.words, channels, others);
    sample.words[0] = first;
    Run(sample, 1);
    return {sample.words[0], sample.words[1], sample.words[2]};
  }

  std::unique_ptr<CMMConvNode, Dispose> chain;
  uint32_t channels;  // also the stride of the entries
};

// From the step's device to Lab; with an `intoDevice` intent, from Lab to the device first.
EstimationTransform CreateBlackPointEstimationTransform(const CMMProfileInfo& step,
                                                        std::optional<icRenderingIntent> intoDevice,
                                                        icRenderingIntent toLab,
                                                        CMMMemMgr& memory) {
  Ref<CMProfile> lab;
  Check(_CMGetProfileOfSuite(kCMSuiteGeneric, kCMSpaceLab, /*copy=*/0, lab.Out()));
  CMProfileRef device = step.profile->GetProfileRef();
  EstimationSet set;
  if (intoDevice) set.AddPair(*intoDevice, lab.get(), device);
  set.AddPair(toLab, device, lab.get());

  Trace("**** Create Black Point EstimationTransform - start\n");
  const CMMProfileInfoContainer steps(set.Get(), memory);
  EstimationTransform transform = {};
  transform.chain.reset(ConversionManager(memory).MakeConversionSequence(steps));
  transform.channels =
      std::max(steps.GetMaxNofChannels(), GetMaxNofChannels(transform.chain.get(), EndsOf(steps)));
  Trace("**** Create Black PointEstimationTransform - end: matchColorSeq : 0x%p\n",
        static_cast<void*>(transform.chain.get()));
  return transform;
}

// Whether a space's channels may be inks as well as lights.
bool MayBeInks(CMMColorSpaceType space) {
  constexpr CMMColorSpaceType kCountCharacter = 0xFF000000;
  return space == kCMSpaceCMY || (space | kCountCharacter) == (kCMSpace2Color | kCountCharacter);
}

// Black is all of every ink, or none of any light. CMY and the multi-ink spaces may hold either, so
// their black is the darker of no ink and full ink; taken as lights, an ink device's black would be
// its paper.
Lab DarkestCorner(const EstimationTransform& toLab, CMMColorSpaceType space) {
  if (space == kCMSpaceCMYK) return toLab.Convert(kOne, kOne);
  const Lab empty = toLab.Convert(0, 0);
  if (!MayBeInks(space)) return empty;
  const Lab full = toLab.Convert(kOne, kOne);
  return full.L < empty.L ? full : empty;
}

// A press does not print full ink, so its black is what its perceptual table makes of Lab black.
Lab DeviceBlack(const CMMProfileInfo& step, CMMMemMgr& memory) {
  const CMMColorSpaceType space = step.profile->GetColorSpace();
  const bool cmyk = space == kCMSpaceCMYK;
  const bool press = cmyk && step.profile->Header().deviceClass == kCMClassOutput;
  const EstimationTransform transform = CreateBlackPointEstimationTransform(
      step, press ? std::optional(kCMIntentPerceptual) : std::nullopt, step.renderingIntent,
      memory);

  Lab black = press ? transform.Convert(0, kNeutralLab) : DarkestCorner(transform, space);
  black.L = std::clamp(black.L, 0, kLightestBlack);
  Trace("**** Src Black Point %f (%d) %f (%d) %f (%d)\n", LightnessUnits(black.L), black.L,
        ChromaUnits(black.a), black.a, ChromaUnits(black.b), black.b);
  return cmyk ? Lab{black.L, kLegacyNeutral, kLegacyNeutral} : black;
}

int32_t RampLightness(uint32_t step) {
  return static_cast<int32_t>(int64_t{kOne} * step / (kRampSteps - 1));
}

// The straight line through `black` and white.
void FillRamp(CMMMaxBits& buffer, uint32_t stride, const Lab& black) {
  for (uint32_t i = 0; i < kRampSteps; ++i) {
    const int32_t lightness = RampLightness(i);
    const auto tint = [&](int64_t atBlack) {
      const int64_t offset = (atBlack - kLegacyNeutral) * (kOne - lightness) / (kOne - black.L);
      return static_cast<int32_t>(std::clamp<int64_t>(kLegacyNeutral + offset, 0, kOne));
    };
    std::ranges::copy(std::array{lightness, tint(black.a), tint(black.b)},
                      buffer.words + i * stride);
  }
}

// The lightnesses of a converted ramp, none above a later one.
LightnessRamp RisingLightnesses(const CMMMaxBits& buffer, uint32_t stride) {
  LightnessRamp ramp{};
  int32_t least = INT32_MAX;
  for (uint32_t i = kRampSteps; i-- > 0;) {
    least = std::min(least, buffer.words[i * stride]);
    ramp[i] = static_cast<float>(least);
  }
  return ramp;
}

bool IsStraightAboveShadows(const LightnessRamp& ramp) {
  const double shadows = ramp.front() + std::trunc(kShadowPart * (ramp.back() - ramp.front()));
  for (uint32_t i = 0; i < kRampSteps; ++i) {
    const auto input = static_cast<float>(RampLightness(i));
    if (input > shadows && std::abs(ramp[i] - input) > kStraightTolerance) return false;
  }
  return true;
}

}  // namespace

int32_t GetProfileSrcBlackPointLightness(const CMMProfileInfo& step, CMMMemMgr& memory) {
  return DeviceBlack(step, memory).L;
}

int32_t GetProfileDstBlackPointLightness(const CMMProfileInfo& step, CMMMemMgr& memory) {
  const CMMColorSpaceType space = step.profile->GetColorSpace();
  if (step.matrixBased || step.monochrome || (space != kCMSpaceRGB && space != kCMSpaceCMYK)) {
    return GetProfileSrcBlackPointLightness(step, memory);
  }
  const EstimationTransform roundTrip =
      CreateBlackPointEstimationTransform(step, step.renderingIntent, kCMIntentRelative, memory);
  const uint32_t stride = roundTrip.channels;
  Require(stride <= kCMYKChannels, kCMUnsupportedConversion);

  const Lab black = DeviceBlack(step, memory);
  CMMMaxBits buffer{};
  FillRamp(buffer, stride, black);
  roundTrip.Run(buffer, kRampSteps);
  if (buffer.words[0] >= buffer.words[(kRampSteps - 1) * stride]) return 0;

  const LightnessRamp ramp = RisingLightnesses(buffer, stride);
  const bool relative = step.renderingIntent == kCMIntentRelative;
  if (relative && IsStraightAboveShadows(ramp)) {
    Trace("**** Dst Black Point %f (%d)\n", LightnessUnits(black.L), black.L);
    return black.L;
  }
  const Band band = relative ? kRelativeBand : kPerceptualBand;
  const float scale = 1 / (ramp.back() - ramp.front());
  const int32_t estimate =
      std::min(RoundTripBlackPointEstimate(ramp, band.low, band.high, scale), kLightestBlack);
  Trace("**** Dst Black Point = %d  (L = %f a = %f b = %f)\n", estimate, LightnessUnits(estimate),
        ChromaUnits(buffer.words[1]), ChromaUnits(buffer.words[2]));
  return estimate;
}

}  // namespace lumivane::cmm
