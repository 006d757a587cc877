/*
 * Turns one private tag of a container into a conversion step, which pairs a profile with a
 * conversion type. The tag's type picks the way: four types name a device conversion and yield a
 * new link without a table, made of a header and one marker tag, while 'prof' yields the profile
 * stored in the tag's own bytes. Any other type throws kCMMalformedProfile.
 */
#include "cmm/core/profiles/private_tag.h"

#include "cmm/core/profiles/profile.h"
#include "lumivane/elements.h"
#include "lumivane/profile.h"
#include "platform/base/big_endian_writer.h"

namespace lumivane::cmm {
namespace {

using Step = CMMPrivateTagToProfile::Step;

constexpr CMFourCC kEmbeddedProfileType = FourCC("prof");
constexpr CMFourCC kDeviceLinkCreator = FourCC("qzlh");

void SetHeader(CMProfileRef profile, CMFourCC deviceClass, CMFourCC data, CMFourCC connection) {
  icHeader header = InitHeader(deviceClass, data, connection);
  header.creator = kDeviceLinkCreator;
  Check(CMSetProfileHeader(profile, &header));
}

// The tag that names a device conversion holds only its type.
void SetDevTag(CMProfileRef profile, CMFourCC type) {
  const Bytes tag = BigEndianWriter().TagType(type).Finish();
  Check(CMSetProfileElement(profile, type, kTagHeaderSize, tag.data()));
}

// A link whose only tag names its conversion.
Step MakeDeviceLink(CMFourCC type, CMFourCC source, CMFourCC destination) {
  Ref<CMProfile> profile;
  Check(CMNewProfile(profile.Out(), nullptr));
  // A link keeps its source in the data space and its destination in the connection space, so
  // 'cTor' gives CMYK as data and RGB as connection.
  SetHeader(profile.get(), kCMClassLink, source, destination);
  SetDevTag(profile.get(), type);
  return {std::move(profile), CMMConversionType::kDeviceLink};
}

Step OpenEmbeddedProfile(const CMMTag& tag) {
  constexpr size_t kProfileOffset = 24;

  Bytes bytes = tag.GetWholeCloth();
  BigEndianReader fields = BigEndianReader(bytes).From(kTagHeaderSize);
  // The step's type follows the tag header and is taken as stored, so callers decide which values
  // they accept.
  const CMMConversionType conversionType{fields.U32()};

  // The embedded profile's own size is not trusted beyond the tag.
  BigEndianReader embedded = BigEndianReader(bytes).From(kProfileOffset);
  // An ICC profile begins with its size, so this reads the size that the embedded profile claims
  // before the library opens it.
  Require(embedded.U32() <= embedded.Size(), kCMMalformedProfile);

  CMProfileLocation location = {kLocationBuffer, {}};
  location.body.buffer = {&bytes[kProfileOffset], CheckedSize(embedded.Size())};
  Ref<CMProfile> profile;
  Check(CMOpenProfile(profile.Out(), &location));
  Check(CMPreventProfileUpdate(profile.get()));  // it outlives the bytes
  return {std::move(profile), conversionType};
}

}  // namespace

Step CMMPrivateTagToProfile::MakeProfile(const CMMTag& tag) {
  const CMFourCC type = tag.GetTagType();
  switch (CMMDevConvType{type}) {
    case CMMDevConvType::kCMYKToRGB:
      return MakeDeviceLink(type, kCMSpaceCMYK, kCMSpaceRGB);
    case CMMDevConvType::kGrayToRGB:
      return MakeDeviceLink(type, kCMSpaceGray, kCMSpaceRGB);
    case CMMDevConvType::kRGBToCMYK:
      return MakeDeviceLink(type, kCMSpaceRGB, kCMSpaceCMYK);
    case CMMDevConvType::kRGBToGray:
      return MakeDeviceLink(type, kCMSpaceRGB, kCMSpaceGray);
    default:
      // kNone has no case of its own, so a tag of type '0000' ends here and throws.
      Require(type == kEmbeddedProfileType, kCMMalformedProfile);
      return OpenEmbeddedProfile(tag);
  }
}

}  // namespace lumivane::cmm
