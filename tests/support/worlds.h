// Worlds of sample profiles, and the colours that go through them.
#pragma once

#include <gmock/gmock.h>

#include <vector>

#include "platform/base/numeric.h"
#include "tests/support/profile_sets.h"
#include "tests/support/profiles.h"

namespace lumivane::test {

// The quality is a field within the flags, so it is shifted into place and can be combined with
// kCompensate.
inline constexpr uint32_t kDraft = kCMQualityDraft << kCMFlagQualityShift;
inline constexpr uint32_t kBest = kCMQualityBest << kCMFlagQualityShift;
inline constexpr uint32_t kCompensate = kCMFlagBlackPointCompensation;

using Profiles = std::vector<icc::ProfileBuilder>;
using World = Ref<CMColorWorldObject>;

inline World WorldBetween(CMProfileRef source, CMProfileRef destination) {
  World world;
  EXPECT_EQ(NCWNewColorWorld(world.Out(), source, destination), kCMSuccess);
  return world;
}

inline World WorldOf(NCMConcatProfileSet* set, void* refCon = nullptr) {
  World world;
  EXPECT_EQ(NCWConcatColorWorld(world.Out(), set, nullptr, refCon), kCMSuccess);
  return world;
}

// Opens the profiles, and holds both kinds of set that lead through them.
class Sequence {
 public:
  explicit Sequence(const Profiles& profiles, uint32_t flags = 0,
                    icRenderingIntent intent = kCMIntentRelative) {
    // The sets hold bare references, and `profiles_` keeps the profiles alive for them. It may
    // grow meanwhile, since that moves the `Ref`s and not the profiles.
    std::vector<CMProfileRef> opened;
    for (const icc::ProfileBuilder& profile : profiles) {
      opened.push_back(profiles_.emplace_back(FromBytes(profile.Build())).get());
    }
    // StepsThrough writes to the first and last step, so `profiles` must not be empty. Flags and
    // intent reach only this set, not the legacy one.
    set_ = ProfileSet(StepsThrough(opened, intent), flags);
    legacy_ = LegacySet(opened);
  }

  // A reference into the set, so a change made here counts for the next Status() or MakeWorld(),
  // but not for Legacy().
  ConcatProfileSpec& Step(size_t i) { return set_[i]; }
  NCMConcatProfileSet* Set() { return set_.get(); }
  CMConcatProfileSet* Legacy() { return legacy_.get(); }

  // Hands back the status unchecked, for tests that expect a failure; the world itself is dropped
  // at once. MakeWorld() expects success.
  CMStatus Status() { return NCWConcatColorWorld(World().Out(), Set(), nullptr, nullptr); }
  World MakeWorld(void* refCon = nullptr) { return WorldOf(Set(), refCon); }

 private:
  std::vector<Ref<CMProfile>> profiles_;
  ProfileSet set_;
  LegacySet legacy_;
};

// A container profile of one formula between device spaces.
inline icc::ProfileBuilder DeviceFormula(CMFourCC conversion, CMFourCC from, CMFourCC to) {
  return ContainerProfile(from, to, {DeviceStep(conversion)});
}

// Takes the builder by value, so the caller's own keeps its white point.
inline icc::ProfileBuilder WithWhite(icc::ProfileBuilder profile, const Vector3& white) {
  return profile.Set(kCMTagWhitePoint, icc::XYZTag(white));
}

// Colours are values from 0 to 1.
inline CMColor ToColor(const icc::Values& values) {
  // Channels beyond `values` stay 0. A value of 0.25 becomes 16384, and 1 becomes 65535.
  CMColor color{};
  for (size_t i = 0; i < values.size(); ++i) {
    color.words[i] = RoundToInteger<uint16_t>(values[i] * UINT16_MAX);
  }
  return color;
}

// The match overwrites its input, here a copy. `outputs` is the destination's number of channels,
// which the colour itself does not tell.
inline icc::Values Match(const World& world, CMColor color, size_t outputs) {
  EXPECT_EQ(CWMatchColors(world.get(), &color, 1), kCMSuccess);
  icc::Values values;
  for (size_t i = 0; i < outputs; ++i) values.push_back(color.words[i] / double{UINT16_MAX});
  return values;
}

inline icc::Values Match(const World& world, const icc::Values& color, size_t outputs) {
  return Match(world, ToColor(color), outputs);
}

// The tolerance is in 8-bit levels.
inline auto IsColor(const icc::Values& expected, double levels) {
  // One level is 1 / 255, about 0.0039, for each channel. The number of channels must agree as
  // well.
  return testing::Pointwise(testing::DoubleNear(levels / UINT8_MAX), expected);
}

}  // namespace lumivane::test
