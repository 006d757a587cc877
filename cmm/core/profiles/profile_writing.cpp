// Profiles that the engine makes in memory, and their way out of it.
#include "cmm/core/profiles/profile.h"
#include "cmm/core/tags/text_tags.h"
#include "lumivane/elements.h"
#include "lumivane/profile.h"
#include "platform/base/big_endian_writer.h"
#include "platform/base/icc_layout.h"
#include "platform/base/stamps.h"

namespace lumivane::cmm {

icHeader InitHeader(CMFourCC deviceClass, CMFourCC dataSpace, CMFourCC connectionSpace) {
  icHeader header = OwnHeader(kCMProfileVersion2_1, deviceClass, dataSpace, connectionSpace);
  header.manufacturer = kNoManufacturer;
  return header;
}

CMMProfile::CMMProfile(std::string_view description, CMFourCC deviceClass, CMFourCC dataSpace,
                       CMFourCC connectionSpace, CMMMemMgr& memory)
    : CMMProfile(nullptr, InitHeader(deviceClass, dataSpace, connectionSpace), memory) {
  // The date has to be set before SetCopyrightTag runs, because the notice takes its year from it.
  header_.date = LocalTime();
  SetCopyrightTag();
  SetDescriptionTag(description);
}

// The notice carries the year of the header's date.
void CMMProfile::SetCopyrightTag() {
  AddTag(MakeUnique<CMMTextTag>(Memory(), kCMTagCopyright, RightsNotice(header_.date), Memory()));
}

void CMMProfile::SetDescriptionTag(std::string_view description) {
  AddTag(MakeUnique<CMMTextDescTag>(Memory(), kCMTagDescription, description, Memory()));
}

// The profile works out the header's size itself.
void CMMProfile::ConvertToCMProfileRef(CMProfileRef profile) const {
  Check(CMSetProfileHeader(profile, &header_));
  for (const auto& tag : tags_) {
    const Bytes data = tag->GetWholeCloth();
    Check(CMSetProfileElement(profile, tag->GetSignature(), CheckedSize(data.size()), data.data()));
  }
}

// Makes the profile at `location`, fills it through the other overload and then updates it. A step
// that fails throws, and the later ones are not run.
void CMMProfile::ConvertToCMProfileRef(CMProfileRef* result,
                                       const CMProfileLocation* location) const {
  Check(CMNewProfile(result, location));
  ConvertToCMProfileRef(*result);
  Check(CMUpdateProfile(*result));
}

// Two writers work side by side: `file` takes the header, the tag count and the directory, `data`
// the tags themselves. Each directory entry can so name its offset before the data is joined on.
Bytes CMMProfile::GetProfileData() const {
  // Only `tags_` is written out, so a profile that stands on a CMProfileRef is refused.
  Require(!reference_, kCMMalformedProfile);
  icHeader stored = header_;
  // The swap is done on a copy, since `header_` stays in use in native byte order.
  SwapProfileHeader(stored);
  BigEndianWriter file;
  file.Array(ViewBytes(&stored, sizeof stored)).U32(CheckedSize(tags_.size()));

  // Offsets count from the start of the file. With two tags, 128 bytes of header, 4 of count and
  // two entries of 12 put the data at 156.
  const size_t dataStart = DataAreaStart(tags_.size());
  BigEndianWriter data;
  for (const auto& tag : tags_) {
    const Bytes bytes = tag->GetWholeCloth();
    file.U32(tag->GetSignature()).U32(CheckedAdd(dataStart, data.Size()));
    // The length is taken before Align pads the data, so the entry gives the tag's own size while
    // the next tag still starts on a boundary.
    file.U32(CheckedSize(bytes.size()));
    data.Array(bytes).Align(kTagAlignment);
  }
  file.Array(data.View());
  // The total is known only now, and replaces whatever size `header_` held.
  file.Patch(offsetof(icHeader, size), CheckedSize(file.Size()));
  return file.Finish();
}

}  // namespace lumivane::cmm
