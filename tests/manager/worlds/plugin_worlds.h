// Worlds that a scripted CMM serves.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "lumivane/lumivane.h"
#include "platform/objects/ref.h"
#include "tests/support/plugins.h"
#include "tests/support/sandbox.h"
#include "tools/icc/icc_builder.h"

namespace lumivane::test {

inline constexpr CMFourCC kTestCMM = FourCC("test");

using World = Ref<CMColorWorldObject>;

inline Ref<CMProfile> OpenBuilt(const icc::ProfileBuilder& builder) {
  // A new folder per call lets every profile use the same file name.
  const std::filesystem::path path = NewFolder() / "profile.icc";
  WriteFile(path, builder.Build());
  const CMProfileLocation location = PathLocation(path);
  Ref<CMProfile> profile;
  EXPECT_EQ(CMOpenProfile(profile.Out(), &location), kCMSuccess);
  return profile;
}

// Has no conversion, so the built-in CMM makes nothing of it.
inline Ref<CMProfile> BareProfile(CMFourCC deviceClass, CMFourCC dataSpace, CMFourCC cmm = 0,
                                  CMFourCC connectionSpace = kCMSpaceXYZ) {
  icc::ProfileBuilder builder(deviceClass, dataSpace, connectionSpace);
  builder.Describe("Bare").Header().cmmType = cmm;
  return OpenBuilt(builder);
}

// The two kinds of set, with room for a second profile.
struct StepPair {
  // The set declares room for one step only. The member after it takes the second, so a count of 2
  // reads on into it; keep the two adjacent and in this order.
  NCMConcatProfileSet set;
  ConcatProfileSpec second = {};
};
struct ProfilePair {
  CMConcatProfileSet set;
  // Extends the older set's profile array in the same way.
  CMProfileRef second = nullptr;
};

// The steps borrow the profiles without retaining them, so both must outlive the result's use.
inline StepPair Steps(CMFourCC cmm, const Ref<CMProfile>& source,
                      const Ref<CMProfile>& destination) {
  return {{cmm, 0, 0, 2, {{kCMIntentPerceptual, kCMTransformDeviceToPCS, source.get()}}},
          {kCMIntentPerceptual, kCMTransformPCSToDevice, destination.get()}};
}

// Needs the test CMM installed beforehand, as the built-in one cannot serve bare profiles. Both
// profiles are released on return, while the world lives on.
inline World PluginWorld(CMFourCC inputSpace, CMFourCC outputSpace) {
  const auto source = BareProfile(kCMClassColorSpace, inputSpace);
  const auto destination = BareProfile(kCMClassColorSpace, outputSpace);
  StepPair steps = Steps(kTestCMM, source, destination);
  World world;
  EXPECT_EQ(NCWConcatColorWorld(world.Out(), &steps.set, nullptr, nullptr), kCMSuccess);
  return world;
}

}  // namespace lumivane::test
