// Profiles that the engine makes in memory, and their way out of it.
#include "cmm/core/profiles/profile.h"
#include "cmm/core/tags/text_tags.h"
#include "lumivane/elements.h"
#include "lumivane/profile.h"
#include "platform/base/big_endian_writer.h"
#include "platform/base/stamps.h"

namespace lumivane::cmm {
namespace {

constexpr size_t kTagAlignment = 4;
constexpr size_t kTagEntrySize = 3 * sizeof(uint32_t);

void WriteHeader(BigEndianWriter& file, const icHeader& header) {
  const CMDateTime& date = header.date;
  file.Array(std::array{header.size, header.cmmType, header.version, header.deviceClass,
                        header.dataSpace, header.connectionSpace});
  file.Array(std::array{date.year, date.month, date.day, date.hour, date.minute, date.second});
  file.Array(
      std::array{header.magic, header.platform, header.flags, header.manufacturer, header.model});
  file.Array(header.attributes).U32(header.renderingIntent).XYZ(header.illuminant);
  file.U32(header.creator).Array(header.profileID).Array(header.reserved);
}

}  // namespace

icHeader NewProfileHeader(CMFourCC deviceClass, CMFourCC dataSpace, CMFourCC connectionSpace) {
  icHeader header = OwnHeader(kCMProfileVersion2_1, deviceClass, dataSpace, connectionSpace);
  header.manufacturer = kNoManufacturer;
  return header;
}

CMMProfile::CMMProfile(std::string_view description, CMFourCC deviceClass, CMFourCC dataSpace,
                       CMFourCC connectionSpace, CMMMemMgr& memory)
    : CMMProfile(nullptr, NewProfileHeader(deviceClass, dataSpace, connectionSpace), memory) {
  header_.date = LocalTime();
  AddTag(MakeUnique<CMMTextTag>(memory, kCMTagCopyright, RightsNotice(header_.date), memory));
  AddTag(MakeUnique<CMMTextDescTag>(memory, kCMTagDescription, description, memory));
}

// The profile works out the header's size itself.
void CMMProfile::ConvertToCMProfileRef(CMProfileRef profile) const {
  Check(CMSetProfileHeader(profile, &header_));
  for (const auto& tag : tags_) {
    const Bytes data = tag->GetWholeCloth();
    Check(CMSetProfileElement(profile, tag->GetSignature(), CheckedSize(data.size()), data.data()));
  }
}

void CMMProfile::ConvertToCMProfileRef(CMProfileRef* result,
                                       const CMProfileLocation* location) const {
  Check(CMNewProfile(result, location));
  ConvertToCMProfileRef(*result);
  Check(CMUpdateProfile(*result));
}

Bytes CMMProfile::GetProfileData() const {
  Require(!reference_, kCMMalformedProfile);
  BigEndianWriter file;
  WriteHeader(file, header_);
  file.U32(CheckedSize(tags_.size()));

  const size_t dataStart = file.Size() + tags_.size() * kTagEntrySize;
  BigEndianWriter data;
  for (const auto& tag : tags_) {
    const Bytes bytes = tag->GetWholeCloth();
    file.U32(tag->GetSignature()).U32(CheckedAdd(dataStart, data.Size()));
    file.U32(CheckedSize(bytes.size()));
    data.Array(bytes).Align(kTagAlignment);
  }
  file.Array(data.View());
  file.Patch(offsetof(icHeader, size), CheckedSize(file.Size()));
  return file.Finish();
}

}  // namespace lumivane::cmm
