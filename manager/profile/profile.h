// The profile object, and the throwing forms of the commonest calls on it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lumivane/icc.h"
#include "lumivane/profile.h"
#include "platform/base/bytes.h"
#include "platform/objects/containers.h"
#include "platform/objects/object.h"

namespace lumivane {

class ProfileAccessor;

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

  CMProfile();
  ~CMProfile() override;

  std::string DebugText() const override;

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
  std::unique_ptr<lumivane::ProfileAccessor> location;  // May be null.
  std::unique_ptr<lumivane::ProfileAccessor> scratch;  // The data area: all that follows the table.
  icHeader header{};
  std::vector<lumivane::TagEntry> tags;
  lumivane::Ref<PXDictionary> properties;
};

namespace lumivane {

bool CheckValidProfile(CMProfileRef profile);

// Throws kCMInvalidProfile unless CheckValidProfile holds.
CMProfile& ValidProfile(CMProfileRef profile);

// Throws kCMBadLocation for a path that a location cannot hold.
CMProfileLocation MakePathLocation(std::string_view path);
// Borrows the bytes, which an update of a profile opened there would overwrite.
CMProfileLocation MakeBufferLocation(ByteView bytes);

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

// Between host byte order and that of files, either way.
void SwapProfileHeader(icHeader& header);

}  // namespace lumivane
