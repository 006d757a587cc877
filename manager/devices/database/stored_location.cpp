/*
 * Converts a profile's location between the library's structure and two stored keys, a kind and a
 * file URL, and checks that a profile suits a class of device. Writing clears both keys first, so
 * no URL is left over from an earlier location. SetProfileLocation does not look at the profile
 * itself; that check is a separate call.
 */
#include "manager/devices/database/stored_location.h"

#include "lumivane/devices.h"
#include "manager/devices/database/entries.h"
#include "manager/devices/profile_classes.h"
#include "manager/profile/profile.h"
#include "manager/storage/file_locations.h"
#include "platform/base/status.h"
#include "platform/files/file_spec.h"
#include "platform/files/path.h"
#include "platform/objects/values.h"

namespace lumivane {

std::optional<CMProfileLocation> GetProfileLocation(const PXDictionary& profile) {
  Object* storedKind = profile.Find(kLocationKindKey);
  if (storedKind == nullptr) return std::nullopt;
  const uint32_t kind = ReadStoredNumber(storedKind);
  // An entry that says it has no file still gives a location, unlike one whose file is gone.
  if (kind == kLocationNone) return CMProfileLocation{};

  const auto* text = profile.FindAs<PXString>(kLocationURLKey);
  const Ref<PXURL> url = text != nullptr ? PXURL::Parse(text->UTF8()) : nullptr;
  if (!url || !PathExists(url->Path())) return std::nullopt;

  std::optional<CMProfileLocation> location;
  // A failure in here is dropped and leaves the location empty, as does a kind that is neither of
  // these two. The caller sees the same as for a missing file.
  Attempt([&] {
    if (kind == kLocationFileSpec) location = MakeFileLocation(SpecOfPath(url->Path()));
    if (kind == kLocationPath) location = MakePathLocation(url->Path());
  });
  return location;
}

void SetProfileLocation(PXDictionary& profile, const CMProfileLocation* location) {
  profile.Put(kLocationKindKey, nullptr);
  profile.Put(kLocationURLKey, nullptr);
  if (location == nullptr) return;

  if (location->kind != kLocationNone) {
    std::string path = PathOfLocation(*location);
    // A relative path would mean another file to a process with another working directory.
    if (!path.starts_with('/')) path = CanonicalPath(path);
    // A path that has grown too long to be handed out again must not be taken in.
    Require(location->kind != kLocationPath || path.size() < sizeof location->body.path,
            kCMBadLocation);
    profile.Put(kLocationURLKey, MakeString(MakeObject<PXURL>(path)->Text()));
  }
  profile.Put(kLocationKindKey, MakeStoredNumber(location->kind));
}

void CheckProfileLocation(CMFourCC deviceClass, const CMProfileLocation& location) {
  if (location.kind == kLocationNone) return;
  Require(IsFileLocation(location), kCMBadLocation);
  // Opening the profile is part of the check, so a file that cannot be opened as one throws here.
  const icHeader header = ReadHeader(OpenProfile(location).get());
  // A display needs a display profile with RGB data. For other classes it is enough that the
  // profile describes a colour space.
  Require(deviceClass == kCMDeviceDisplay
              ? header.deviceClass == kCMClassDisplay && header.dataSpace == kCMSpaceRGB
              : DescribesColorSpace(header),
          kCMInvalidProfile);
}

}  // namespace lumivane
