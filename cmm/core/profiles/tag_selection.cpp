// Which tables of a profile carry a step.
#include <array>

#include "cmm/core/profiles/profile.h"
#include "cmm/core/tags/lut_tag_base.h"

namespace lumivane::cmm {
namespace {

// By intent. Absolute colorimetry uses the tables of the relative one.
using TagFamily = std::array<icTagSignature, kCMIntentAbsolute + 1>;
constexpr TagFamily kAToBTags = {kCMTagAToB0, kCMTagAToB1, kCMTagAToB2, kCMTagAToB1};
constexpr TagFamily kBToATags = {kCMTagBToA0, kCMTagBToA1, kCMTagBToA2, kCMTagBToA1};
constexpr TagFamily kPreviewTags = {kCMTagPreview0, kCMTagPreview1, kCMTagPreview2, kCMTagPreview1};

}  // namespace

CMMTagList CMMProfile::GetLutTags(CMMConversionType, icRenderingIntent) {
  return CMMTagList(Memory());
}

CMMTagList CMMProfile::GetForwardLutTag(icRenderingIntent intent, const Ends& ends) {
  if (intent > kCMIntentAbsolute) return CMMTagList(Memory());
  return {{{kAToBTags[intent], ends.source, ends.destination}}, Memory()};
}

CMMTagList CMMProfile::GetLutTagsGeneric(CMMConversionType type, icRenderingIntent intent) {
  using enum CMMConversionType;
  if (type == kGamut) return {{{kCMTagGamut, GetPCS(), GetColorSpace()}}, Memory()};
  if (intent > kCMIntentAbsolute) return CMMTagList(Memory());

  switch (type) {
    case kDeviceToPCS:
      return GetForwardLutTag(intent, {GetColorSpace(), GetPCS()});
    case kPCSToDevice:
      return {{{kBToATags[intent], GetPCS(), GetColorSpace()}}, Memory()};
    case kPCSToPCS:
      return GetPCSToPCSTags(intent);
    default:
      return CMMTagList(Memory());
  }
}

// Without a preview table for just this intent: to the device, and back as the header intends.
CMMTagList CMMProfile::GetPCSToPCSTags(icRenderingIntent intent) {
  if (HasTag(kPreviewTags[intent])) return {{{kPreviewTags[intent], GetPCS(), GetPCS()}}, Memory()};
  return {{{kBToATags[intent], GetPCS(), GetColorSpace()},
           {kAToBTags[GetProfileIntent()], GetColorSpace(), GetPCS()}},
          Memory()};
}

CMMTag* CMMProfile::GetTagByArbitration(icTagSignature signature) {
  if (CMMTag* tag = GetTag(signature)) return tag;
  for (const TagFamily& family : {kAToBTags, kBToATags, kPreviewTags}) {
    if (signature == family[kCMIntentRelative] || signature == family[kCMIntentSaturation]) {
      return GetTag(family[kCMIntentPerceptual]);
    }
  }
  return nullptr;
}

CMMTag* CMMProfile::GetConversionTag(const CMMTagInfo& info) {
  CMMTag* tag = GetTagByArbitration(info.signature);
  if (const auto* table = dynamic_cast<CMMLutTagBase*>(tag)) {
    const uint32_t inputs = CMMGetChannelCountFromCMMSpace(info.sourceSpace);
    const uint32_t outputs =
        info.signature == kCMTagGamut ? 1 : CMMGetChannelCountFromCMMSpace(info.destinationSpace);
    Require(table->GetInputChan() == inputs && table->GetOutputChan() == outputs,
            kCMMalformedProfile);
  }
  return tag;
}

}  // namespace lumivane::cmm
