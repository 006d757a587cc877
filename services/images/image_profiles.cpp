#include "services/images/image_profiles.h"

#include "lumivane/defaults.h"
#include "lumivane/elements.h"
#include "platform/base/status.h"

namespace lumivane {
namespace {

// Spaces of five to eight channels go by two names each.
CMFourCC UnderOneName(CMFourCC space) {
  switch (space) {
    case kCMSpace5Color:
      return kCMSpace5Channel;
    case kCMSpace6Color:
      return kCMSpace6Channel;
    case kCMSpace7Color:
      return kCMSpace7Channel;
    case kCMSpace8Color:
      return kCMSpace8Channel;
    default:
      return space;
  }
}

}  // namespace

bool ValidOtherProf(const icHeader& header) {
  return header.deviceClass == kCMClassInput || header.deviceClass == kCMClassDisplay ||
         header.deviceClass == kCMClassOutput || header.deviceClass == kCMClassColorSpace;
}

bool ValidFirstProf(const icHeader& header, CMFourCC space) {
  return UnderOneName(header.dataSpace) == UnderOneName(space) && ValidOtherProf(header);
}

void RequireSuitable(CMStatus status, CMStatus unsuitable) {
  Require(status == kCMSuccess, status == kCMOutOfMemory ? status : unsuitable);
}

icHeader HeaderOrFail(CMProfileRef profile, CMStatus failure) {
  icHeader header{};
  RequireSuitable(CMGetProfileHeader(profile, &header), failure);
  return header;
}

CMStatus SetProfileQualAndIntent(CMProfileRef profile, uint32_t quality, icRenderingIntent intent,
                                 bool embedded) {
  if (quality == kCMKeepQuality && intent == kCMKeepIntent && !embedded) return kCMSuccess;
  icHeader header{};
  if (const CMStatus status = CMGetProfileHeader(profile, &header)) return status;
  if (quality != kCMKeepQuality) {
    header.flags &= ~kCMFlagQualityMask;
    header.flags |= (quality << kCMFlagQualityShift) & kCMFlagQualityMask;
  }
  if (intent != kCMKeepIntent) header.renderingIntent = intent;
  if (embedded) header.flags |= kCMFlagEmbedded;
  return CMSetProfileHeader(profile, &header);
}

Ref<CMProfile> OpenDefaultProfileQualAndIntent(CMFourCC space, uint32_t quality,
                                               icRenderingIntent intent) {
  Ref<CMProfile> profile;
  CMStatus status = CMGetDefaultProfileBySpace(space, profile.Out());
  if (status == kCMSuccess) status = SetProfileQualAndIntent(profile.get(), quality, intent, false);
  Require(status != kCMOutOfMemory, status);
  return status == kCMSuccess ? profile : Ref<CMProfile>();
}

}  // namespace lumivane
