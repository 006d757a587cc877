// Worlds that a scripted CMM serves.
#pragma once

#include "tests/support/plugins.h"
#include "tests/support/worlds.h"

namespace lumivane::test {

inline constexpr CMFourCC kTestCMM = FourCC("test");

// Has no conversion, so the built-in CMM makes nothing of it.
inline Ref<CMProfile> BareProfile(CMFourCC deviceClass, CMFourCC dataSpace, CMFourCC cmm = 0,
                                  CMFourCC connectionSpace = kCMSpaceXYZ) {
  icc::ProfileBuilder builder(deviceClass, dataSpace, connectionSpace);
  builder.Describe("Bare").Header().cmmType = cmm;
  return OpenBuilt(builder);
}

// Two steps that ask for a CMM.
inline ProfileSet Steps(CMFourCC cmm, const Ref<CMProfile>& source,
                        const Ref<CMProfile>& destination) {
  ProfileSet steps(StepsThrough({source.get(), destination.get()}), 0, 0);
  steps.get()->cmm = cmm;
  return steps;
}

inline World PluginWorld(CMFourCC inputSpace, CMFourCC outputSpace) {
  const auto source = BareProfile(kCMClassColorSpace, inputSpace);
  const auto destination = BareProfile(kCMClassColorSpace, outputSpace);
  return WorldOf(Steps(kTestCMM, source, destination).get());
}

}  // namespace lumivane::test
