/*
 * Gives the engine its view of a profile: color spaces, tags and the two ends of each conversion.
 * Tags are looked up in a list of parsed ones first, and are read from the referenced profile and
 * added to that list when first needed. The matrix, gamut and named color queries build on this
 * lookup, so a null tag is how they learn that something is missing or of another class.
 */
#include "cmm/core/profiles/profile.h"

#include <algorithm>

#include "cmm/core/profiles/profile_maker.h"
#include "cmm/core/tags/make_tag.h"
#include "cmm/core/tags/named_color_tag.h"
#include "lumivane/elements.h"
#include "lumivane/profile_sets.h"

namespace lumivane::cmm {
namespace {

// Tags outside this list, such as the white point, are not parsed by Usable, so damage in them
// does not show there.
bool IsConversionTag(icTagSignature signature) {
  constexpr std::array<icTagSignature, 14> kSignatures = {
      kCMTagAToB0,       kCMTagAToB1,         kCMTagAToB2,        kCMTagBToA0,     kCMTagBToA1,
      kCMTagBToA2,       kCMTagRedCurve,      kCMTagGreenCurve,   kCMTagBlueCurve, kCMTagGrayCurve,
      kCMTagRedColorant, kCMTagGreenColorant, kCMTagBlueColorant, kCMTagGamut};
  return std::ranges::count(kSignatures, signature) != 0;
}

}  // namespace

CMMProfile::CMMProfile(CMProfileRef profile, const icHeader& header, CMMMemMgr& memory)
    : header_(header), reference_(Ref<CMProfile>::Share(profile)), tags_(memory) {}

// Lab as device data and Lab as connection space get different codes, so that later steps can tell
// them apart. The signatures for 5 to 8 channels are mapped to the color codes, and other values
// pass through as they are.
CMMColorSpaceType CMMProfile::GetColorSpace() const {
  switch (header_.dataSpace) {
    case kCMSpaceLab:
      return kDeviceLabSpace;
    case kCMSpace5Channel:
      return kCMSpace5Color;
    case kCMSpace6Channel:
      return kCMSpace6Color;
    case kCMSpace7Channel:
      return kCMSpace7Color;
    case kCMSpace8Channel:
      return kCMSpace8Color;
    default:
      return header_.dataSpace;
  }
}

CMMColorSpaceType CMMProfile::GetPCS() const {
  return header_.connectionSpace == kCMSpaceLab ? kPCSLabSpace : header_.connectionSpace;
}

icRenderingIntent CMMProfile::GetProfileIntent() const {
  return KnownIntent(header_.renderingIntent);
}

bool CMMProfile::Usable() {
  if (header_.magic != kCMProfileMagic) return false;
  if (!HasKnownVersion(header_)) return false;

  uint32_t count = 0;
  Check(CMCountProfileElements(GetProfileRef(), &count));
  // Element indexes start at 1, so a profile with 3 tags is read at 1, 2 and 3.
  for (uint32_t index = 1; index <= count; ++index) {
    icTagSignature signature = 0;
    Check(CMGetIndProfileElementInfo(GetProfileRef(), index, &signature, nullptr, nullptr));
    // The result is dropped on purpose: the call is here to throw on a malformed tag, and it
    // leaves the parsed tag in the list for later use.
    if (IsConversionTag(signature)) GetTag(signature);
  }
  return true;
}

// A profile made in memory has no reference and gets false here even for tags that AddTag gave it.
// GetTag therefore searches the parsed list before it asks this.
bool CMMProfile::HasTag(icTagSignature signature) const {
  return reference_ && CMMProfileMaker::TagExists(GetProfileRef(), signature);
}

CMMTag* CMMProfile::GetTag(icTagSignature signature) {
  const auto parsed = std::ranges::find(tags_, signature, &CMMTag::GetSignature);
  if (parsed != tags_.end()) return parsed->get();
  if (!HasTag(signature)) return nullptr;
  // The connection space goes along to the parser. An absent tag is not remembered, so each
  // request for it asks the profile again.
  return AddTag(MakeTag(CMMTagDataAccess(GetProfileRef(), signature), GetPCS(), Memory()));
}

CMMTag* CMMProfile::AddTag(std::unique_ptr<CMMTag> tag) {
  // The list may move its elements as it grows, but each tag is held by pointer, so the addresses
  // handed out earlier stay valid.
  return tags_.emplace_back(std::move(tag)).get();
}

CMMConversionType CMMProfile::GetConversionType(uint32_t transformTag, bool, bool) const {
  // Transform tags and conversion types share their numbers, so a value in this range converts
  // directly. This version ignores the position of the step.
  Require(transformTag >= kCMTransformDeviceToPCS && transformTag <= kCMTransformPCSToPCS,
          kCMBadParameter);
  return CMMConversionType{transformTag};
}

CMMColorSpaceType CMMProfile::GetDstColorSpace(CMMConversionType type, bool* isPCS) {
  // GetEnds comes first, so an unsupported type throws before `isPCS` is written.
  const CMMColorSpaceType destination = GetEnds(type).destination;
  SetIfWanted(isPCS, IsToPCS(type));
  return destination;
}

CMMProfile::Ends CMMProfile::GetEnds(CMMConversionType type) {
  using enum CMMConversionType;
  constexpr CMMColorSpaceType kUnsetSpace = UINT32_MAX;

  // A gamut check starts from the connection space like a step to the device, and is treated as
  // one. Without a gamut tag the type stays kGamut and the next line throws.
  if (type == kGamut && GetGamutTag() != nullptr) type = kPCSToDevice;
  Require(type == kDeviceToPCS || type == kPCSToDevice || type == kPCSToPCS, kCMBadParameter);
  // With RGB data and a Lab connection, kDeviceToPCS runs from RGB to kPCSLabSpace, kPCSToDevice
  // runs the other way, and kPCSToPCS has kPCSLabSpace at both ends.
  const Ends ends = {type == kDeviceToPCS ? GetColorSpace() : GetPCS(),
                     type == kPCSToDevice ? GetColorSpace() : GetPCS()};
  Require(ends.source != kUnsetSpace && ends.destination != kUnsetSpace, kCMBadParameter);
  return ends;
}

bool CMMProfile::GetColorants(CMMColorants& colorants) {
  // The result is stored even when the answer is false, so entries may then be null.
  colorants = {GetTagAs<CMMXYZTag>(kCMTagRedColorant), GetTagAs<CMMXYZTag>(kCMTagGreenColorant),
               GetTagAs<CMMXYZTag>(kCMTagBlueColorant)};
  return std::ranges::count(colorants, nullptr) == 0;
}

bool CMMProfile::InnerGetMatrixTags(CMMColorants& colorants, CMMRGBCurves& curves) {
  const CMMRGBCurves::Tags tags = {GetTagAs<CMMCurveTag>(kCMTagRedCurve),
                                   GetTagAs<CMMCurveTag>(kCMTagGreenCurve),
                                   GetTagAs<CMMCurveTag>(kCMTagBlueCurve)};
  // Without all three curves the colorants are not touched, and `curves` is set only on success.
  if (std::ranges::count(tags, nullptr) != 0 || !GetColorants(colorants)) return false;
  curves.SetRGBCurves(tags);
  return true;
}

// Two lists are taken to hold the same colours when their names begin and end alike.
bool CMMProfile::UseNamedColor(CMMProfile* other, CMMConversionType otherType) {
  using enum CMMConversionType;
  if (other == nullptr || other->Header().deviceClass != kCMClassNamedColor) return false;
  if ((otherType != kIndexToPCS && otherType != kPCSToPCS) || !HasTag(kCMTagNamedColors)) {
    return false;
  }

  const auto* own = GetTagAs<CMMNamedColorTag>(kCMTagNamedColors);
  const auto* theirs = other->GetTagAs<CMMNamedColorTag>(kCMTagNamedColors);
  // HasTag has already found this profile's tag, so a null `own` means a tag of another class.
  // That is damage, not a mismatch, and throws.
  Require(own != nullptr && theirs != nullptr, kCMMalformedProfile);
  // The device values must fill this profile's space, 4 per color for CMYK. An empty prefix or
  // suffix proves nothing, so it counts as a mismatch.
  return own->GetDeviceCount() == CMMGetChannelCountFromCMMSpace(GetColorSpace()) &&
         !own->GetPrefix().empty() && own->GetPrefix() == theirs->GetPrefix() &&
         !own->GetSuffix().empty() && own->GetSuffix() == theirs->GetSuffix();
}

}  // namespace lumivane::cmm
