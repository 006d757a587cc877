// Which tables of a profile carry a step.
#include <array>

#include "cmm/core/profiles/profile.h"
#include "cmm/core/tags/lut_tag_base.h"

namespace lumivane::cmm {
namespace {

using enum CMMConversionType;

// By intent. Absolute colorimetry uses the tables of the relative one.
using TagFamily = std::array<icTagSignature, kCMIntentAbsolute + 1>;
// The intent is the index, so the order matters. The last place repeats the relative tag: an
// absolute request names AToB1. GetTagByArbitration relies on the same layout.
constexpr TagFamily kAToBTags = {kCMTagAToB0, kCMTagAToB1, kCMTagAToB2, kCMTagAToB1};
constexpr TagFamily kBToATags = {kCMTagBToA0, kCMTagBToA1, kCMTagBToA2, kCMTagBToA1};
constexpr TagFamily kPreviewTags = {kCMTagPreview0, kCMTagPreview1, kCMTagPreview2, kCMTagPreview1};

// 0xFFFFFFFF, which no tag has, for a number that is no intent.
constexpr icTagSignature OfIntent(const TagFamily& family, icRenderingIntent intent) {
  return intent < family.size() ? family[intent] : 0xFFFFFFFF;
}
constexpr icTagSignature GetAToBTagSignature(icRenderingIntent intent) {
  return OfIntent(kAToBTags, intent);
}
constexpr icTagSignature GetBToATagSignature(icRenderingIntent intent) {
  return OfIntent(kBToATags, intent);
}
constexpr icTagSignature GetPreviewTagSignature(icRenderingIntent intent) {
  return OfIntent(kPreviewTags, intent);
}

}  // namespace

// Makes a list of one step. The tag is only named here, not looked up.
CMMTagList CMMProfile::SingleTagContainer(icTagSignature signature, const Ends& ends) {
  return {{{signature, ends.source, ends.destination}}, Memory()};
}

// To the device, and back as the header intends.
CMMTagList CMMProfile::DoubleTagPCSToPCSContainer(icRenderingIntent intent) {
  // The first step ends in the space where the second starts. With a saturation request and a
  // perceptual header, the steps are BToA2 and then AToB0.
  return {{{GetBToATagSignature(intent), GetPCS(), GetColorSpace()},
           {GetAToBTagSignature(GetProfileIntent()), GetColorSpace(), GetPCS()}},
          Memory()};
}

// A profile that converts without tables may still have one for its gamut.
CMMTagList CMMProfile::GetLutTags(CMMConversionType type, icRenderingIntent) {
  // An empty list means that no table carries the step.
  if (type != kGamut || GetGamutTag() == nullptr) return CMMTagList(Memory());
  return SingleTagContainer(kCMTagGamut, {GetPCS(), GetColorSpace()});
}

// Answers a signature even when the profile lacks that table, so a caller that must know looks it
// up itself.
CMMTagList CMMProfile::GetForwardLutTag(icRenderingIntent intent, const Ends& ends) {
  if (intent > kCMIntentAbsolute) return CMMTagList(Memory());
  return SingleTagContainer(GetAToBTagSignature(intent), ends);
}

CMMTagList CMMProfile::GetLutTagsGeneric(CMMConversionType type, icRenderingIntent intent) {
  // Gamut comes before the intent check because its single table serves every intent.
  if (type == kGamut) return CMMProfile::GetLutTags(type, intent);
  if (intent > kCMIntentAbsolute) return CMMTagList(Memory());

  switch (type) {
    case kDeviceToPCS:
      return SingleTagContainer(GetAToBTagSignature(intent), {GetColorSpace(), GetPCS()});
    case kPCSToDevice:
      return SingleTagContainer(GetBToATagSignature(intent), {GetPCS(), GetColorSpace()});
    case kPCSToPCS:
      // The preview table of another intent does not stand in.
      if (!HasTag(GetPreviewTagSignature(intent))) return DoubleTagPCSToPCSContainer(intent);
      // The preview table does in one step what the pair of tables does in two.
      return SingleTagContainer(GetPreviewTagSignature(intent), {GetPCS(), GetPCS()});
    default:
      return CMMTagList(Memory());
  }
}

// An exact match wins; otherwise the perceptual table of the same family stands in. A request for
// BToA2 is met by BToA2, then by BToA0, then by null. A missing perceptual table has no
// substitute, nor has a tag outside the three families, such as the gamut tag.
CMMTag* CMMProfile::GetTagByArbitration(icTagSignature signature) {
  if (CMMTag* tag = GetTag(signature)) return tag;
  for (const TagFamily& family : {kAToBTags, kBToATags, kPreviewTags}) {
    if (signature == family[kCMIntentRelative] || signature == family[kCMIntentSaturation]) {
      return GetTag(family[kCMIntentPerceptual]);
    }
  }
  return nullptr;
}

// Finds the tag for a step and makes sure that a table fits the spaces it will stand between.
// Null, and a tag that is no table, are returned without that check.
CMMTag* CMMProfile::GetConversionTag(const CMMTagInfo& info) {
  CMMTag* tag = GetTagByArbitration(info.signature);
  if (const auto* table = dynamic_cast<CMMLutTagBase*>(tag)) {
    const uint32_t inputs = CMMGetChannelCountFromCMMSpace(info.sourceSpace);
    // A gamut table answers with one value per colour, though its step names the device space as
    // destination. For Lab to CMYK it must have 3 inputs and 1 output, not 4.
    const uint32_t outputs =
        info.signature == kCMTagGamut ? 1 : CMMGetChannelCountFromCMMSpace(info.destinationSpace);
    Require(table->GetInputChan() == inputs && table->GetOutputChan() == outputs,
            kCMMalformedProfile);
  }
  return tag;
}

}  // namespace lumivane::cmm
