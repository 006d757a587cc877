// The profile object, and the throwing forms of the commonest calls on it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lumivane/icc.h"
#include "lumivane/profile.h"
#include "manager/storage/accessor.h"
#include "manager/storage/location.h"
#include "platform/base/bytes.h"
#include "platform/base/icc_layout.h"
#include "platform/objects/containers.h"
#include "platform/objects/object.h"

namespace lumivane {

struct TagEntry {
  icTagSignature signature;
  uint32_t offset;  // From the start of the data area; it has wrapped for a tag that lies before.
  uint32_t size;

  uint64_t End() const { return uint64_t{offset} + size; }
};

}  // namespace lumivane

// The object behind a CMProfileRef, which is its numbered handle (platform/objects/handles.h),
// never its address. The fields belong to this folder; other code goes through the calls.
struct ProfileObject final : lumivane::Object {
  static constexpr PXTypeID kTypeID = kPXTypeProfile;

  ProfileObject() : Object(kTypeID, Known::kByNumber) {}
  ~ProfileObject() override;

  CMProfileRef Handle() const { return static_cast<CMProfileRef>(Object::Handle()); }

  std::string DebugText() const override;

  uint32_t MajorVersion() const { return lumivane::MajorVersionOf(header); }
  // Before version 4 the identifier's bytes are only reserved.
  bool CarriesIdentifier() const { return header.version >= kCMProfileVersion4; }

  void NoteTagsChanged() {
    tagsModified = true;
    md5Valid = false;
  }
  void NoteHeaderChanged() {
    headerModified = true;
    md5Valid = false;
  }

  bool isNew = false;
  bool tagsModified = false;
  bool headerModified = false;
  bool md5Valid = false;
  lumivane::AccessorPtr location;  // May be null.
  lumivane::AccessorPtr scratch;   // The data area: all that follows the table.
  icHeader header{};
  std::vector<lumivane::TagEntry> tags;
  lumivane::Ref<PXDictionary> properties;
};

namespace lumivane {

// The live profile that `profile` names, or null for NULL, a closed profile or any other value.
ProfileObject* CheckValidProfile(CMProfileRef profile);

// Throws kCMInvalidProfile unless CheckValidProfile finds the profile.
ProfileObject& ValidProfile(CMProfileRef profile);

// Hands the caller the reference, as its handle.
inline CMProfileRef HandOut(Ref<ProfileObject> profile) {
  return profile ? profile.Detach()->Handle() : nullptr;
}

// The same reference, held by its handle as other code holds profiles.
inline Ref<CMProfile> Held(Ref<ProfileObject> profile) {
  return Ref<CMProfile>::Adopt(HandOut(std::move(profile)));
}

Ref<CMProfile> OpenProfile(const CMProfileLocation& location);
Ref<CMProfile> OpenProfileAtPath(std::string_view path);
Ref<CMProfile> NewProfile(const CMProfileLocation* location = nullptr);

icHeader ReadHeader(CMProfileRef profile);
void WriteHeader(CMProfileRef profile, const icHeader& header);

bool HasTag(CMProfileRef profile, icTagSignature tag);
// The whole tag.
Bytes ReadTag(CMProfileRef profile, icTagSignature tag);
// At most `limit` bytes, as CMGetPartialProfileElement reads them.
Bytes ReadTagPart(CMProfileRef profile, icTagSignature tag, uint32_t offset, uint32_t limit);
void WriteTag(CMProfileRef profile, icTagSignature tag, ByteView bytes);

// A copy of `source` that will be written to `location`, which may be null, on its first update.
Ref<ProfileObject> CMNewAccessFromAnother(const ProfileObject& source,
                                          const CMProfileLocation* location);

}  // namespace lumivane
