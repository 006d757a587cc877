// Where profile objects come from: a location, nothing, or another profile.
#include <algorithm>
#include <array>

#include "manager/profile/profile.h"
#include "manager/profile/scratch.h"
#include "manager/storage/transfer.h"
#include "platform/base/big_endian_reader.h"

namespace lumivane {
namespace {

// Answers the tag count.
uint32_t ReadHead(ProfileAccessor& store, icHeader& header) {
  std::array<uint8_t, kProfileHeadSize> head;
  store.IORead(head, 0);
  header = Load<icHeader>(head.data());
  SwapProfileHeader(header);
  return BigEndianReader(head).From(sizeof header).U32();
}

bool IsAcceptable(const icHeader& header, uint32_t tagCount) {
  return tagCount != 0 && header.magic == kCMProfileMagic && header.size >= kSmallestProfile &&
         header.size <= kLargestProfile && DataAreaStart(tagCount) <= header.size &&
         HasKnownVersion(header);
}

std::vector<TagEntry> ReadTagTable(ProfileAccessor& store, uint32_t count) {
  const auto dataStart = static_cast<uint32_t>(DataAreaStart(count));
  store.IOExpect(dataStart, kCMMalformedProfile);
  Bytes stored(dataStart - kProfileHeadSize);
  store.IORead(stored, kProfileHeadSize);

  BigEndianReader table(stored);
  std::vector<TagEntry> tags(count);
  for (TagEntry& tag : tags) tag = {table.U32(), table.U32() - dataStart, table.U32()};
  return tags;
}

void ParentAccessInit(ProfileObject& profile) {
  ProfileAccessor& store = *profile.location;
  store.IOOpen(OpenMode::kRead);
  const uint32_t tagCount = ReadHead(store, profile.header);
  Require(IsAcceptable(profile.header, tagCount), kCMMalformedProfile);
  profile.tags = ReadTagTable(store, tagCount);

  store.IOExpect(profile.header.size, kCMEndOfData);
  const auto dataStart = static_cast<uint32_t>(DataAreaStart(tagCount));
  const uint32_t dataSize = profile.header.size - dataStart;
  ScratchInit(profile, dataSize);
  IOCopyPartial(store, *profile.scratch, dataStart, 0, dataSize);

  // Everything has been read, so a failure to close loses nothing.
  Guarded([&] { store.IOClose(); });
}

// The steps that opening and making share. `location` may be null.
Ref<ProfileObject> ProfileAt(const CMProfileLocation* location, LocationUse use) {
  if (location != nullptr) LocationCheck(*location, use);
  Ref<ProfileObject> profile = MakeObject<ProfileObject>();
  profile->isNew = use == LocationUse::kNew;
  profile->header.magic = kCMProfileMagic;
  if (location != nullptr) profile->location = IOAlloc(*location);
  return profile;
}

CMStatus CMOpenOrNewAccess(CMProfileRef* profile, const CMProfileLocation* location, bool isNew) {
  if (profile == nullptr) return kCMBadParameter;
  *profile = nullptr;
  if (!isNew && location == nullptr) return kCMBadParameter;
  return Guarded(
      [&] { *profile = (isNew ? NewProfile(location) : OpenProfile(*location)).Detach(); });
}

}  // namespace

Ref<CMProfile> OpenProfile(const CMProfileLocation& location) {
  Require(location.kind != kLocationNone, kCMBadParameter);
  Ref<ProfileObject> profile = ProfileAt(&location, LocationUse::kOpen);
  ParentAccessInit(*profile);
  profile->md5Valid = profile->CarriesIdentifier() &&
                      std::ranges::any_of(profile->header.profileID, std::identity());
  return Held(std::move(profile));
}

Ref<CMProfile> OpenProfileAtPath(std::string_view path) {
  return OpenProfile(MakePathLocation(path));
}

Ref<CMProfile> NewProfile(const CMProfileLocation* location) {
  Ref<ProfileObject> profile = ProfileAt(NamedLocation(location), LocationUse::kNew);
  profile->header.version = kCMProfileVersion2;
  ScratchInit(*profile, 0);
  return Held(std::move(profile));
}

Ref<ProfileObject> CMNewAccessFromAnother(const ProfileObject& source,
                                          const CMProfileLocation* location) {
  Ref<ProfileObject> copy = ProfileAt(NamedLocation(location), LocationUse::kNew);
  copy->tagsModified = source.tagsModified;
  copy->headerModified = source.headerModified;
  copy->md5Valid = source.md5Valid;
  copy->header = source.header;
  copy->tags = source.tags;
  ScratchInit(*copy, source.scratch->IOGetSize());
  IOCopy(*source.scratch, *copy->scratch);
  return copy;
}

}  // namespace lumivane

CMStatus CMOpenProfile(CMProfileRef* profile, const CMProfileLocation* location) {
  return lumivane::CMOpenOrNewAccess(profile, location, false);
}

CMStatus CMNewProfile(CMProfileRef* profile, const CMProfileLocation* location) {
  return lumivane::CMOpenOrNewAccess(profile, location, true);
}
