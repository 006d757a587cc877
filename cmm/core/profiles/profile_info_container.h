// A profile set as the list of steps that a conversion takes.
#pragma once

#include "cmm/core/profiles/profile.h"
#include "cmm/core/tags/text_tags.h"
#include "lumivane/profile_sets.h"

namespace lumivane::cmm {

// One use of a profile.
struct CMMProfileInfo {
  CMMRef<CMMProfile> profile;
  CMMConversionType conversionType = CMMConversionType::kUnset;
  icRenderingIntent renderingIntent = kCMIntentPerceptual;  // always one of the four
  bool matrixBased = false;
  bool monochrome = false;
  bool blackPointCompensation = false;
};

// A profile that carries steps in the private tags 'aa00' to 'aa99' is replaced by them. The steps
// hold profile references, so keep the container on the stack, and let it end before `memory`.
class CMMProfileInfoContainer : public TVector<CMMProfileInfo> {
 public:
  CMMProfileInfoContainer(const NCMConcatProfileSet* set, CMMMemMgr& memory);

  // Each step takes the intent of the profile before it. The conversion types are left to
  // AdjustProfileInfo.
  CMMProfileInfoContainer(const CMConcatProfileSet* set, CMMMemMgr& memory);

  // Derives every conversion type from the device classes. With `gamut`, the last step checks it.
  void AdjustProfileInfo(bool gamut);

  // Removes neighbouring steps that undo each other. None may be left.
  void EliminateNULLTransforms();

  // The most channels that a colour has on its way; at least 3.
  uint32_t GetMaxNofChannels() const;

  // The 'pseq' tag that lists these steps.
  std::unique_ptr<CMMProfileSequenceDescTag> MakeSequenceDescTag() const;

 private:
  CMMMemMgr& Memory() const { return get_allocator().Memory(); }
  CMMConversionType AdjustProfileInfoInner(size_t index, bool gamut) const;
  bool EliminateOnce();
};

}  // namespace lumivane::cmm
