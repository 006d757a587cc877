// Chooses the maker that a dictionary asks for, and finishes what it made.
#include "lumivane/synthesis.h"
#include "manager/profile/profile.h"
#include "platform/base/stamps.h"
#include "services/synthesis/abstract/abstract_profile.h"
#include "services/synthesis/common_parts.h"
#include "services/synthesis/display/display_id.h"
#include "services/synthesis/display/display_keys.h"
#include "services/synthesis/display/display_profile.h"
#include "services/synthesis/parameters.h"

namespace lumivane {
namespace {

constexpr size_t kProfileTypeCapacity = 30;
constexpr size_t kCopyrightCapacity = 200;

// Answers the header that goes with the tags.
icHeader AddColorTags(CMProfileRef profile, std::string_view type, const PXDictionary& keys) {
  if (type == kCMProfileTypeAbstractLab) {
    AddProcedureTags(profile, keys);
    return AbstractHeader();
  }
  if (type == kCMProfileTypeAdjustments) {
    AddAdjustmentTags(profile, keys);
    return AbstractHeader();
  }
  if (type == kCMProfileTypeDisplayRGB) {
    _NewDisplayProfile(profile, ReadDisplaySpec(keys));
    return DisplayHeader();
  }
  // Any type not handled above is refused here, before a tag is written.
  Require(type == kCMProfileTypeDisplayID, kCMBadParameter);
  CMMakeProfile_displayID(profile, keys);
  return DisplayHeader();
}

void MakeProfile(CMProfileRef profile, const PXDictionary& keys) {
  const std::string_view type =
      Required(GetSpecAsciiString(keys, kCMKeyProfileType, kProfileTypeCapacity));
  const auto copyright = GetFittingAsciiString(keys, kCMKeyCopyright, kCopyrightCapacity);
  const icHeader header = AddColorTags(profile, type, keys);

  AddDescTags(profile, keys.Find(kCMKeyDescription), type);
  if (copyright) {
    // The caller's notice comes first, then one that the profile already has. The standard notice
    // is the last resort and takes the header's date, so that the two agree.
    AddCopyrightTag(profile, *copyright);
  } else if (!HasTag(profile, kCMTagCopyright)) {
    AddCopyrightTag(profile, RightsNotice(header.date));
  }
  // Comes last and replaces the header that _NewDisplayProfile wrote on its own account.
  WriteHeader(profile, header);
}

}  // namespace
}  // namespace lumivane

using namespace lumivane;

CMStatus CMMakeProfile(CMProfileRef profile, PXDictionaryRef parameters) {
  // The reference could be to an object of another kind, so its type is checked before MakeProfile
  // uses it as a dictionary.
  if (profile == nullptr || As<PXDictionary>(parameters) == nullptr) return kCMBadParameter;
  return Guarded([&] { MakeProfile(profile, *parameters); });
}
