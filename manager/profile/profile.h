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

// The fields belong to this folder; other code goes through the calls.
struct CMProfile final : lumivane::Object {
  static constexpr PXTypeID kTypeID = kPXTypeProfile;
  static constexpr CMFourCC kAlive = lumivane::FourCC("prof");
  static constexpr CMFourCC kDead = lumivane::FourCC("xxxx");

  CMProfile() : Object(kTypeID) {}
  ~CMProfile() override;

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

  // Volatile, or the destructor's store would be dropped as useless.
  volatile CMFourCC marker = kAlive;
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

bool CheckValidProfile(CMProfileRef profile);

// Throws kCMInvalidProfile unless CheckValidProfile holds.
CMProfile& ValidProfile(CMProfileRef profile);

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
Ref<CMProfile> CMNewAccessFromAnother(const CMProfile& source, const CMProfileLocation* location);

}  // namespace lumivane
