#include "manager/profile/flatten.h"

#include <algorithm>

#include "manager/profile/scratch.h"
#include "manager/storage/transfer.h"
#include "platform/base/big_endian_writer.h"
#include "platform/base/md5.h"

namespace lumivane {
namespace {

icHeader StoredHeader(icHeader header, FlattenForm form) {
  if (form == FlattenForm::kIdentifier) {
    header.flags = 0;
    header.renderingIntent = 0;
    std::ranges::fill(header.profileID, 0);
  }
  SwapProfileHeader(header);
  return header;
}

Bytes StoredTagTable(const std::vector<TagEntry>& tags) {
  const auto dataStart = static_cast<uint32_t>(DataAreaStart(tags.size()));
  BigEndianWriter table;
  table.U32(tags.size());
  for (const TagEntry& tag : tags) {
    table.U32(tag.signature).U32(tag.offset + dataStart).U32(tag.size);
  }
  return table.Finish();
}

CMCallbackStatus MD5Flatten(FlattenCommand command, int32_t* size, void* data, void* hasher) {
  if (command == kFlattenWrite) static_cast<MD5Hasher*>(hasher)->Add(ViewBytes(data, *size));
  return kCMSuccess;
}

}  // namespace

void FlattenProfile(ProfileObject& profile, CMFlattenUPP procedure, void* refCon,
                    FlattenForm form) {
  if (form == FlattenForm::kFile) {
    SizeToWrite(profile);
    if (profile.CarriesIdentifier()) UpdateProfileMD5(profile);
  } else {
    UpdateProfileSize(profile);
  }
  const icHeader header = StoredHeader(profile.header, form);
  const Bytes table = StoredTagTable(profile.tags);

  int32_t word = 0;
  Check(InvokeCMFlattenUPP(kFlattenOpenWrite, &word, nullptr, refCon, procedure));
  IOFlattenData(procedure, refCon, ViewBytes(&header, sizeof header));
  IOFlattenData(procedure, refCon, table);
  IOFlattenPartial(*profile.scratch, 0, procedure, refCon, profile.scratch->IOGetSize());
  Check(InvokeCMFlattenUPP(kFlattenClose, &word, nullptr, refCon, procedure));
}

void UpdateProfileMD5(ProfileObject& profile) {
  if (profile.md5Valid) return;
  MD5Hasher hasher;
  FlattenProfile(profile, MD5Flatten, &hasher, FlattenForm::kIdentifier);
  std::ranges::copy(hasher.Finish(), profile.header.profileID);
  profile.md5Valid = true;
}

}  // namespace lumivane

using namespace lumivane;

CMStatus CMFlattenProfile(CMProfileRef profile, uint32_t /*flags*/, CMFlattenUPP procedure,
                          void* refCon, CMBoolean* preferredCMMNotFound) {
  SetIfWanted(preferredCMMNotFound, false);
  return Guarded([&] {
    ProfileObject& valid = ValidProfile(profile);
    Require(procedure != nullptr, kCMBadParameter);
    FlattenProfile(valid, procedure, refCon, FlattenForm::kFile);
  });
}

CMStatus CMGetProfileMD5(CMProfileRef profile, uint8_t digest[16]) {
  if (digest == nullptr) return kCMBadParameter;
  return Guarded([&] {
    ProfileObject& valid = ValidProfile(profile);
    UpdateProfileMD5(valid);
    std::ranges::copy(valid.header.profileID, digest);
  });
}
