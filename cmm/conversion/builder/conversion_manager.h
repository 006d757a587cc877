// Turns the steps of a profile set into a chain of nodes.
#pragma once

#include "cmm/conversion/builder/chain_info.h"
#include "cmm/core/profiles/profile_info_container.h"

namespace lumivane::cmm {

// Throws kCMBadParameter when there are no steps.
SequenceEnds EndsOf(const CMMProfileInfoContainer& steps);

// The chains lie in `memory` and refer to no profile. A null chain changes nothing.
class ConversionManager {
 public:
  explicit ConversionManager(CMMMemMgr& memory) : memory_(memory) {}

  // Throws kCMSpacesDoNotConnect when a step cannot take what the one before it gives, and
  // kCMUnsupportedConversion when its profile has nothing to do the step with.
  CMMConvNode* MakeConversionSequence(const CMMProfileInfoContainer& steps,
                                      CMMColorConversionInfo* info = nullptr) const;

  // The same, after removing the steps that undo each other.
  CMMConvNode* MakeColorMatchSequence(CMMProfileInfoContainer& steps,
                                      CMMColorConversionInfo* info = nullptr) const;

  // A check chain leaves 0 in channel 0 for a colour in gamut. The last of `steps` is a gamut step;
  // null when its profile cannot tell.
  CMMConvNode* MakeColorCheckSequence(const CMMProfileInfoContainer& steps) const;

  // Finds every colour in gamut.
  CMMConvNode* MakeIdentityColorCheckSequence() const;

 private:
  CMMMemMgr& memory_;
};

}  // namespace lumivane::cmm
