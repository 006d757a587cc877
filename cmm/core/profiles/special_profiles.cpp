/*
 * Chooses the conversion type, the end spaces and the tables for device links, colour space,
 * abstract and named colour profiles. GetConversionType turns a transform tag and a place in the
 * set into a type, and GetEnds and GetLutTags take such a type. GetEnds throws kCMBadParameter for
 * a type its class does not serve, while the link and abstract forms of GetLutTags answer an empty
 * list. The table lists are built by the shared helpers of CMMProfile.
 */
#include "cmm/core/profiles/special_profiles.h"

#include "cmm/core/tags/legacy_lut_tag.h"
#include "cmm/core/tags/named_color_tag.h"
#include "lumivane/profile_sets.h"

namespace lumivane::cmm {
namespace {

using enum CMMConversionType;

// The engine tells connection Lab from device Lab, but a header has one signature for both. Other
// spaces pass through unchanged.
CMFourCC HeaderSpace(CMMColorSpaceType space) {
  return space == kPCSLabSpace || space == kDeviceLabSpace ? kCMSpaceLab : space;
}

// Whether a table has no room to be anything but straight lines.
bool IsSmallestLut16(const CMMTag* tag) {
  // Two points per channel are just the two ends, with nothing between them to bend a curve or a
  // grid.
  constexpr uint32_t kEndsOnly = 2;
  const auto* table = dynamic_cast<const CMMLut16Tag*>(tag);
  return table != nullptr && table->GetCLutPoints() == kEndsOnly &&
         table->Header().inputEntries == kEndsOnly && table->Header().outputEntries == kEndsOnly;
}

}  // namespace

CMMDevLinkProfile::CMMDevLinkProfile(std::string_view description, CMMMemMgr& memory,
                                     CMMColorSpaceType source, CMMColorSpaceType destination,
                                     std::unique_ptr<CMMLutTagBase> lut,
                                     std::unique_ptr<CMMProfileSequenceDescTag> sequence)
    : CMMProfile(description, kCMClassLink, HeaderSpace(source), HeaderSpace(destination), memory) {
  AddTag(std::move(lut));
  AddTag(std::move(sequence));
}

CMMProfile::Ends CMMDevLinkProfile::GetEnds(CMMConversionType type) {
  Require(type == kDeviceLink, kCMBadParameter);
  // A link's connection space field holds its destination, so Lab there is treated as a device
  // space.
  return {GetColorSpace(), GetPCS() == kPCSLabSpace ? kDeviceLabSpace : GetPCS()};
}

CMMTagList CMMDevLinkProfile::GetLutTags(CMMConversionType type, icRenderingIntent intent) {
  if (type != kDeviceLink) return CMMTagList(Memory());
  CMMTagList tags = GetForwardLutTag(intent, {GetColorSpace(), GetPCS()});
  // GetForwardLutTag names a table without looking for it, so its presence is checked here.
  // Arbitration lets a link that has only AToB0 serve the relative and saturation intents too. The
  // list is already empty for a number that is no intent, hence the first test.
  if (!tags.empty() && GetTagByArbitration(tags.front().signature) == nullptr) tags.clear();
  return tags;
}

CMMColorSpaceProfile::CMMColorSpaceProfile(CMProfileRef profile, const icHeader& header,
                                           CMMMemMgr& memory)
    : CMMProfile(profile, header, memory) {
  // Settled once, from the header and both tables. A missing table, or one of another type, makes
  // this false.
  legacyGenericLab_ = MajorVersionOf(header) == kCMProfileVersion2 &&
                      header.dataSpace == kCMSpaceLab && header.connectionSpace == kCMSpaceLab &&
                      IsSmallestLut16(GetTag(kCMTagAToB0)) && IsSmallestLut16(GetTag(kCMTagBToA0));
}

CMMTagList CMMColorSpaceProfile::GetLutTags(CMMConversionType type, icRenderingIntent intent) {
  // The base method offers at most a gamut table, so the AToB and BToA tables of a legacy generic
  // Lab profile are not listed.
  return legacyGenericLab_ ? CMMProfile::GetLutTags(type, intent) : GetLutTagsGeneric(type, intent);
}

CMMProfile::Ends CMMAbstractProfile::GetEnds(CMMConversionType type) {
  Require(type == kPCSToPCS, kCMBadParameter);
  // The data side of an abstract profile is a connection space too, so Lab there takes the
  // connection encoding.
  return {Header().dataSpace == kCMSpaceLab ? kPCSLabSpace : GetColorSpace(), GetPCS()};
}

CMMTagList CMMAbstractProfile::GetLutTags(CMMConversionType type, icRenderingIntent intent) {
  if (type != kPCSToPCS) return CMMTagList(Memory());
  // The table is read as if both its sides were the connection space, but is fed the data space.
  Require(
      CMMGetChannelCountFromCMMSpace(GetColorSpace()) == CMMGetChannelCountFromCMMSpace(GetPCS()),
      kCMMalformedProfile);
  // Both ends are named as the connection space, which the equal channel counts above make
  // possible.
  return GetForwardLutTag(intent, {GetPCS(), GetPCS()});
}

// At either end of a set, the device side is the index of a colour.
CMMConversionType CMMNamedColorProfile::GetConversionType(uint32_t transformTag, bool first,
                                                          bool last) const {
  // Colours can only enter by index at the start of a set. A profile that is first and last gives
  // kIndexToDevice, one that is only first kIndexToPCS, and one further on throws.
  if (transformTag == kCMTransformDeviceToPCS) {
    Require(first, kCMBadParameter);
    return last ? kIndexToDevice : kIndexToPCS;
  }
  if (transformTag == kCMTransformPCSToDevice && last) return kPCSToIndex;
  return CMMProfile::GetConversionType(transformTag, first, last);
}

// kNamedIndexSpace stands on the side where a colour is given by its index. Types not listed, such
// as kDeviceToPCS, are refused.
CMMProfile::Ends CMMNamedColorProfile::GetEnds(CMMConversionType type) {
  switch (type) {
    case kPCSToDevice:
      return {GetPCS(), DeviceSpace()};
    case kPCSToPCS:
      return {GetPCS(), GetPCS()};
    case kIndexToPCS:
      return {kNamedIndexSpace, GetPCS()};
    case kIndexToDevice:
      return {kNamedIndexSpace, DeviceSpace()};
    case kPCSToIndex:
      return {GetPCS(), kNamedIndexSpace};
    default:
      Fail(kCMBadParameter);
  }
}

CMMColorSpaceType CMMNamedColorProfile::DeviceSpace() {
  // A missing tag and a tag without device channels are treated alike.
  const auto* colors = GetTagAs<CMMNamedColorTag>(kCMTagNamedColors);
  return colors != nullptr && colors->GetDeviceCount() > 0 ? GetColorSpace() : kNoSpace;
}

}  // namespace lumivane::cmm
