// Profile sets, and the worlds that the built-in CMM makes of them.
#pragma once

#include <gmock/gmock.h>

#include <vector>

#include "lumivane/lumivane.h"
#include "platform/base/numeric.h"
#include "platform/objects/ref.h"
#include "tests/support/sample_profiles.h"
#include "tests/support/sandbox.h"

namespace lumivane::test {

inline constexpr uint32_t kDraft = kCMQualityDraft << kCMFlagQualityShift;
inline constexpr uint32_t kBest = kCMQualityBest << kCMFlagQualityShift;
inline constexpr uint32_t kCompensate = kCMFlagBlackPointCompensation;

using Profiles = std::vector<icc::ProfileBuilder>;
using World = Ref<CMColorWorldObject>;

inline Ref<CMProfile> OpenBytes(const Bytes& bytes) {
  const CMProfileLocation location = BufferLocation(bytes);
  Ref<CMProfile> profile;
  EXPECT_EQ(CMOpenProfile(profile.Out(), &location), kCMSuccess);
  return profile;
}

// From the first profile's device to the last one's, through the others within the connection
// space.
class Sequence {
 public:
  // Takes one to four profiles. All files are built before the first is opened, so a growing
  // files_ cannot move an element whose location was already handed out.
  explicit Sequence(const Profiles& profiles, uint32_t flags = 0,
                    icRenderingIntent intent = kCMIntentRelative) {
    for (const icc::ProfileBuilder& profile : profiles) files_.push_back(profile.Build());
    for (const Bytes& file : files_) profiles_.push_back(OpenBytes(file));
    record_.set = {0, flags, UINT32_MAX, static_cast<uint32_t>(profiles.size()), {}};
    legacy_.set.count = profiles.size();
    for (size_t i = 0; i < profiles.size(); ++i) {
      Step(i) = {intent, kCMTransformPCSToPCS, profiles_[i].get()};
      (i == 0 ? legacy_.set.profiles[0] : legacy_.more.at(i - 1)) = profiles_[i].get();
    }
    // The last step is set before the first: with a single profile both lines reach the same step,
    // which then ends up as device to PCS.
    Step(profiles.size() - 1).transformTag = kCMTransformPCSToDevice;
    Step(0).transformTag = kCMTransformDeviceToPCS;
  }

  // The first step lies in the set itself and the others in the array right behind it, so that
  // together they form one run. A fifth step makes at() throw.
  ConcatProfileSpec& Step(size_t i) {
    return i == 0 ? record_.set.profileSpecs[0] : record_.more.at(i - 1);
  }
  // The set holds plain pointers to profiles that profiles_ keeps open, so it may be used only
  // while this Sequence lives.
  NCMConcatProfileSet* Set() { return &record_.set; }
  CMConcatProfileSet* LegacySet() { return &legacy_.set; }

  // Suits sequences that are expected to fail: a world that is made after all goes into a
  // temporary and is released at once.
  CMStatus Status() { return NCWConcatColorWorld(World().Out(), Set(), nullptr, nullptr); }
  World MakeWorld(void* refCon = nullptr) {
    World world;
    EXPECT_EQ(NCWConcatColorWorld(world.Out(), Set(), nullptr, refCon), kCMSuccess);
    return world;
  }

 private:
  static constexpr size_t kMaxSteps = 4;

  // Declared before profiles_, and so destroyed after the profiles that were opened from these
  // bytes.
  std::vector<Bytes> files_;
  std::vector<Ref<CMProfile>> profiles_;
  struct {
    NCMConcatProfileSet set;
    std::array<ConcatProfileSpec, kMaxSteps - 1> more;
  } record_{};
  struct {
    CMConcatProfileSet set;
    std::array<CMProfileRef, kMaxSteps - 1> more;
  } legacy_{};
};

// A container profile of one formula between device spaces.
inline icc::ProfileBuilder DeviceFormula(CMFourCC conversion, CMFourCC from, CMFourCC to) {
  return ContainerProfile(from, to, {DeviceStep(conversion)});
}

inline icc::ProfileBuilder WithWhite(icc::ProfileBuilder profile, const Vector3& white) {
  return profile.Set(kCMTagWhitePoint, icc::XYZTag(white));
}

// Colours are values from 0 to 1.
inline CMColor ToColor(const icc::Values& values) {
  CMColor color{};
  // Words beyond the given values stay 0. A value of 0.25 becomes 16383.75 and is rounded to
  // 16384.
  for (size_t i = 0; i < values.size(); ++i) {
    color.words[i] = RoundToInteger<uint16_t>(values[i] * UINT16_MAX);
  }
  return color;
}

inline icc::Values Match(const World& world, CMColor color, size_t outputs) {
  // The result replaces the colour in place, which is why the colour is taken by value.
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
  // Pointwise also wants equal lengths, so the outputs asked of Match must be as many as the
  // expected values. One level is 1 / 255, about 0.0039.
  return testing::Pointwise(testing::DoubleNear(levels / UINT8_MAX), expected);
}

}  // namespace lumivane::test
